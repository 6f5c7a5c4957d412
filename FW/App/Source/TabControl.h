#ifndef TABCONTROL_H
#define TABCONTROL_H

#include "FWBranchingControl.h"
#include "FWDragReceiver.h"
#include "FWStr.h"

#include <cstdint>
#include <vector>

// A tabbed panel: a row of tabs along the top (or a column down the left side) over a
// bevelled body, with one page (branch) of views per tab, the current branch being the
// current tab. A press on another tab, or a drag over it, makes it current.
class TabControl : public FWBranchingControl, public FWDragReceiver {
public:
    struct TabRecord {
        FWRect tab;
        FWPoint caption;
        int32_t captionWidth;
    };
    // Duplicate copies at most this many tabs.
    static constexpr int32_t kDuplicateLimit = 15;

    TabControl();
    // The form that generated interface code calls.
    TabControl(FWWindow* window, const FWRect& rect, int32_t count, const FWStr<31>* names);
    ~TabControl() override;

    // count tabs named by names (null: unnamed), one branch each.
    virtual void Init(FWWindow* window, const FWRect& rect, int32_t count, const FWStr<31>* names);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    void SetRect(const FWRect& rect) override;
    // Opens the class's settings dialog when the interface editor is in the program.
    void EditSettings() override;
    void SetVisible(bool visible) override;
    void VisibilityChanged() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    void DragEnter(const FWPoint& point, FWDrag* drag) override;
    void DragWithin(const FWPoint& point, FWDrag* drag) override;

    int32_t GetTabCount() const { return GetBranchCount(); }
    int32_t GetCurrentTab() const { return GetCurrentBranch(); }
    // Not redrawn.
    void SetCurrentTab(int32_t n) { SetCurrentBranch(n); }
    // Deletes tab n with its page; an index out of range does nothing.
    void RemoveTab(int32_t n);
    // The tab under a point of the parent's space; the current tab reaches 2 pixels
    // higher. -1 for none.
    int32_t TabAt(const FWPoint& point) const;
    // Tabs along the top (true) or down the left side; lays the control out again.
    void SetTopTabs(bool top);
    bool HasTopTabs() const { return fTopTabs; }
    const FWRect& GetBodyRect() const { return fBody; }
    const TabRecord& GetTabRecord(int32_t i) const { return fTabs[static_cast<size_t>(i)]; }
    const FWStr<31>& GetTabName(int32_t i) const { return fNames[static_cast<size_t>(i)]; }
    bool GetSpareFlag() const { return fSpare; }
    // The width a row of top tabs needs.
    int32_t MinimumWidth() const { return fMinimumWidth; }

    static int32_t GGetActiveTab(FWWindow* window, int32_t id, FWView* view);

private:
    // The switch of a press or a drag: false when there is no other tab at the point.
    bool SwitchAt(const FWPoint& windowPoint);
    FWRect DragArea() const;
    void UpdateDragArea();
    void EraseBody(FWDrawContext* context);
    void DrawBody(FWDrawContext* context, const FWColor& outline);
    void DrawTopTab(FWDrawContext* context, const TabRecord& record, bool current, const FWColor& outline);
    void DrawSideTab(FWDrawContext* context, const TabRecord& record, bool current, const FWColor& outline);

    bool fSpare;
    FWRect fBody;
    std::vector<TabRecord> fTabs;
    std::vector<FWStr<31>> fNames;
    bool fFirstLayout;
    bool fTopTabs;
    int32_t fMinimumWidth;
};

#endif
