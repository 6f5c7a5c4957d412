#ifndef FWOUTLINEVIEW_H
#define FWOUTLINEVIEW_H

#include "FWColor.h"
#include "FWView.h"

#include <cstdint>
#include <vector>

class EditText;
class FWDrawContext;
class FWViewableNode;
class Scroller;

// One cached row: the node shown there (null: an empty slot), its depth, one tree-line
// code per level ('I', 'L', 'T' or ' '), and where its icon and name were placed.
struct OutlineRow {
    static constexpr int32_t kLineCodes = 100;

    FWViewableNode* node;
    int32_t depth;
    char lines[kLineCodes];
    FWRect iconBox;
    FWRect nameBox;
    uint8_t selected;
};

// The framework's tree list: a forest of viewable nodes shown as rows, one per shown node,
// with optional columns of boxes in front (row numbers, marks, check boxes, a choice),
// disclosure triangles, tree lines, icons and names. The view owns no node: it walks the
// forest through the node interface and changes nodes only through it. Only the shown
// rows are cached (a slot per visible row, and two more). Option bits mostly switch a
// feature off; user actions are reported to the event handler with a report kind and the
// node concerned set for the duration of the report.
class FWOutlineView : public FWView {
public:
    enum : uint32_t {
        kOutlineNoIcons = 0x1,
        kOutlineNoLines = 0x2,
        kOutlineNoTriangles = 0x4,
        kOutlineNoChoice = 0x8,
        kOutlineNoCheckBox = 0x10,
        kOutlineNoMark = 0x20,
        kOutlineNoNumbers = 0x40,
        kOutlineNoSeparators = 0x80,
        kOutlineNoVScroll = 0x100,
        kOutlineNoHScroll = 0x200,
        kOutlineScrollLeft = 0x400,
        kOutlineNoMarquee = 0x800,
        kOutlineNoDragMove = 0x1000,
        kOutlineNoHelp = 0x4000,
        kOutlineSingleSelect = 0x10000,
        kOutlineNoRename = 0x20000
    };

    enum HitKind : int32_t {
        kOutlineHitNone = 0,
        kOutlineHitCheck = 1,
        kOutlineHitMark = 2,
        kOutlineHitSelecting = 3,
        kOutlineHitSelected = 4,
        kOutlineHitMoved = 5,
        kOutlineHitDoubleClick = 6,
        kOutlineHitIcon = 7
    };

    // Where a point lies (HitZone).
    enum Zone : int32_t {
        kZoneNumber = 0,
        kZoneMark = 1,
        kZoneCheck = 2,
        kZoneChoice = 3,
        kZoneTriangle = 4,
        kZoneIcon = 5,
        kZoneName = 6,
        kZoneEmpty = 7,
        kZoneOutside = 8
    };

    // The images every outline view shares.
    enum : int32_t {
        kTriangleOpen = 710,
        kTriangleClosed = 711,
        kTriangleOpenPressed = 712,
        kTriangleClosedPressed = 713,
        kTriangleTurning = 714,
        kMarkImage = 720,
        kCheckImage = 721,
        kChoiceImage = 722
    };

    // The cursors of hand scrolling and of help.
    enum : int16_t { kHelpCursor = 1000, kOpenHandCursor = 10001, kClosedHandCursor = 10002 };

    FWOutlineView();
    ~FWOutlineView() override;

    // Attaches the view and its scrollers to the window, takes the bounds and options.
    void Init(FWWindow* window, const FWRect& bounds, uint32_t options);

    // Renaming ends without storing; the horizontal scroller goes back to 0.
    void SetRoot(FWViewableNode* root);
    FWViewableNode* GetRoot() const { return fRoot; }
    // Nothing when the view with that ID is not an outline view.
    static void SetRootOfView(FWWindow* window, int32_t id, FWViewableNode* root, bool refresh);
    // After the forest changed (links, openness, names): the rows again, and a redraw.
    void Refresh();
    // The node's row drawn again at once, when it is cached.
    void RedrawNode(FWViewableNode* node);
    void InvalidateChoiceRow(FWViewableNode* node);
    void InvalidateMarkColumn();
    void InvalidateCheckColumn();
    void InvalidateChoiceColumn();
    // Links a new node after a node, into a parent (as its first child) or before the root,
    // and optionally selects and renames it.
    void InsertNode(FWViewableNode* node, FWViewableNode* after, FWViewableNode* parent, bool select, bool rename);
    // Scrolls so that the node shows, about half a view from the top; its position among
    // the shown rows, or -1 when it is not shown.
    int32_t RevealNode(FWViewableNode* node, bool select);

    void AddHorizontalScroller();
    void AddVerticalScroller();
    void RemoveHorizontalScroller();
    void RemoveVerticalScroller();
    Scroller* GetHScroller() const { return fHScroller; }
    Scroller* GetVScroller() const { return fVScroller; }
    const FWPoint& GetIconSize() const { return fIconSize; }
    void ShowFrame() { fDrawFrame = 1; }
    void HideFrame() { fDrawFrame = 0; }

    void SetOptions(uint32_t mask) { fOptions |= mask; }
    void ClearOptions(uint32_t mask) { fOptions &= ~mask; }
    bool HasOptions(uint32_t mask) const { return (fOptions & mask) == mask; }
    bool IsOptionClear(uint32_t bit) const { return (fOptions & bit) == 0; }
    uint32_t GetOptions() const { return fOptions; }
    void SetHiliteColors(const FWColor& back, const FWColor& text)
    {
        fHiliteColor = back;
        fHiliteTextColor = text;
    }

    // The report being made (0 and null outside one).
    int32_t GetHitKind() const { return fHitKind; }
    FWViewableNode* GetHitNode() const { return fHitNode; }

    bool MouseDown(FWEvent& event) override;
    bool KeyDown(FWEvent& event) override;
    bool AutoKey(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    void SetRect(const FWRect& rect) override;
    bool AdjustCursor() override;
    bool Cut(FWEvent& event) override;
    bool Copy(FWEvent& event) override;
    bool Paste(FWEvent& event) override;
    bool Clear(FWEvent& event) override;
    bool SelectAll(FWEvent& event) override;
    bool SelectNone(FWEvent& event) override;
    bool CanCut() override;
    bool CanCopy() override;
    bool CanPaste() override;
    bool CanClear() override;
    bool CanSelectAll() override;
    bool CanSelectNone() override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    void EditSettings() override;
    // IsBeingDeleted from the view itself goes on to its scrollers and its editor.
    bool Notify(Dependable* sender, int32_t message) override;

    // Layout (the view's coordinates, those of its parent).
    int32_t LineHeight() const;
    int32_t RowHeight() const;
    int32_t BoxOffset() const;
    int32_t TextOffset() const;
    int32_t ContentHeight() const;
    bool HScrollerShown() const;
    bool VScrollerShown() const;
    FWRect ListArea() const;
    FWRect HScrollerRect() const;
    FWRect VScrollerRect() const;
    int32_t RowTop(int32_t slot) const;
    int32_t RowBottom(int32_t slot) const;
    // The left edge of the rows, at the columns or (with columns) past them.
    int32_t RowLeft(bool withColumns) const;
    FWRect ColumnBox(int32_t top, int32_t h) const;
    FWRect TriangleBox(const FWPoint& origin) const;
    FWRect IconBox(const FWPoint& origin, int32_t depth) const;
    FWRect FirstLineCell(const FWPoint& origin) const;
    FWPoint NameBaseline(const FWPoint& origin, int32_t depth) const;

    // The row cache.
    int32_t RowSlots() const { return fRowSlots; }
    int32_t TotalRows() const { return fTotalRows; }
    int32_t FirstRow() const { return fFirstRow; }
    const OutlineRow* Row(int32_t slot) const;
    // The slot that shows the node, or -1.
    int32_t SlotOf(const FWViewableNode* node) const;
    bool NextRow(const OutlineRow* from, OutlineRow& to) const;
    bool PrevRow(const OutlineRow* from, OutlineRow& to) const;
    void ResizeRows();
    void Rebuild();
    // Moves the rows to the scrollers' positions; dh and dv are how far they moved.
    void ScrollBy(int32_t dh, int32_t dv, bool redraw);

    // The user's actions.
    int32_t HitZone(const FWPoint& point, int32_t& slot, FWRect& box) const;
    // The number of nodes whose state changed; those are added to collection when given.
    int32_t SelectRange(int32_t first, int32_t last, bool select, std::vector<FWViewableNode*>* collection);
    void DeselectAll();
    // The selected nodes that may be deleted (not those below another one); nothing is
    // changed.
    std::vector<FWViewableNode*> DeleteSelected();
    bool BeginRename();
    void EndRename(bool store);
    EditText* GetEditor() const { return fEditor; }

    // Drawing.
    void DrawFrame();
    void DrawContent(const FWRect* update);
    void DrawRow(int32_t slot, const FWRect* update, const int32_t* left);
    void DrawSeparator(const FWRect& rect, int32_t height, const FWColor& color);
    void DrawLineSegment(const FWRect& cell, char code);

    // What the views share: the count of living views and the eight images.
    static int32_t LiveViewCount();
    static DiskImage* SharedImage(int32_t id);

protected:
    // Sets the report's kind and node for the report's duration.
    void Report(int32_t kind, FWViewableNode* node);

private:
    void PlaceBoxes(int32_t slot, FWDrawContext* measure);
    void PlaceAllBoxes();
    // Waits while the button stays down at the point: true once the mouse moved, false
    // when the button came up first.
    bool PressMoves(const FWPoint& point);
    void ClickRow(const FWPoint& point, uint16_t modifiers, int32_t slot);
    bool DragMove(const FWPoint& point, uint16_t modifiers);
    void MoveNodes(int32_t targetSlot, bool into, const std::vector<FWViewableNode*>& set);
    void MarqueeSelect(const FWPoint& point, uint16_t modifiers);
    bool TrackTriangle(int32_t slot, const FWPoint& point);
    void ToggleOpen(int32_t slot, const FWRect& box, uint16_t modifiers);
    void TrackColumnClick(int32_t slot, int32_t zone, const FWRect& box, const FWPoint& point, uint16_t modifiers);
    void ToggleColumn(int32_t slot, int32_t zone, const FWRect& box, uint16_t modifiers);
    void HandScroll(const FWPoint& point);
    bool NeedsAutoScroll(const FWPoint& point, const FWRect& area) const;
    void AutoScroll(const FWPoint& point, const FWRect& area, int32_t& dh, int32_t& dv);
    void Navigate(uint8_t c);
    void RedrawChangedRows();
    // A row or the whole content drawn now, outside a view drawing.
    void DrawRowNow(int32_t slot, const FWRect* update);
    void DrawContentNow();
    void DrawScrollerNow(Scroller* scroller);
    void DrawEditor(FWDrawContext* context);
    void DrawDividers(const FWRect& clip);
    void InvalidateViewRect(const FWRect& rect);
    void SetupScroller(Scroller* scroller, const FWRect& rect);
    static void ScrollCallback(int32_t delta, void* userData, Scroller* scroller);
    void ReleaseRows();

    FWDrawContext* fContext;
    uint32_t fOptions;
    FWPoint fIconSize;
    FWViewableNode* fLastClickNode;
    int32_t fHitKind;
    FWViewableNode* fHitNode;
    FWColor fHiliteColor;
    FWColor fHiliteTextColor;
    int32_t fLastClickTime;
    FWViewableNode* fRoot;
    OutlineRow* fRows;
    int32_t fRowSlots;
    int32_t fTotalRows;
    int32_t fFirstRow;
    int32_t fContentWidth;
    Scroller* fHScroller;
    Scroller* fVScroller;
    EditText* fEditor;
    int32_t fEditRow;
    // The node being renamed, which the text goes to.
    FWViewableNode* fEditNode;
    uint8_t fDrawFrame;
};

#endif
