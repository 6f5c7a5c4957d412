#ifndef GROUP_H
#define GROUP_H

#include "FWBranchingControl.h"
#include "PositionedLabel.h"

#include <cstdint>

// A frame around child views, with a caption set into its top or bottom edge for the two
// etched styles. Its children are branches of which one is shown, so a group can also
// switch between alternative sets of controls.
class Group : public FWBranchingControl {
public:
    enum LabelPosition : int32_t {
        kTopLeft = 0, kTopCentre = 1, kTopRight = 2, kBottomLeft = 3, kBottomCentre = 4, kBottomRight = 5
    };
    enum Style : int32_t {
        kColorBevel = 0, kBevel = 1, kEtchedIn = 2, kEtchedOut = 3, kFramedBevel = 4, kDrawnByWindow = 5
    };

    // Every branch is a view of its own with its views: the settings dialog makes at most
    // this many.
    static constexpr int32_t kBranchLimit = 64;

    Group();
    // The form that generated interface code calls.
    Group(FWWindow* window, const FWRect& rect, const FWString* caption, LabelPosition position, Style style);
    ~Group() override;

    virtual void Init(FWWindow* window, const FWRect& rect, const FWString* caption, int32_t position,
                      int32_t style);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    void SetRect(const FWRect& rect) override;
    // Opens the class's settings dialog when the interface editor is in the program.
    void EditSettings() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    void SetLabel(const FWString& text);
    const FWString& GetLabel() const { return fCaption.text; }
    int32_t ActiveBranch() const { return GetCurrentBranch(); }
    void SetActiveBranch(int32_t n) { SetCurrentBranch(n); }

    int32_t GetLabelPosition() const { return fLabelPosition; }
    int32_t GetStyle() const { return fStyle; }
    // Stored only: the next SetRect places the caption and the frame for them.
    void SetLabelPosition(int32_t position) { fLabelPosition = position; }
    void SetStyle(int32_t style) { fStyle = style; }
    const FWRect& GetInnerRect() const { return fInnerRect; }
    const FWRect& GetCaptionBackground() const { return fCaptionBackground; }
    const FWRect& GetFrameRect() const { return fFrameRect; }
    const FWPoint& GetCaptionPosition() const { return fCaption.position; }

    // Off after construction. On, a mouse-down in the group goes through the handler's
    // view-hit dispatch, so that a click with the control modifier arrives as a context hit
    // (a window that handles context hits in a frame can tell the two apart).
    void SetReportContextHits(bool on) { fReportContextHits = on; }
    bool GetReportContextHits() const { return fReportContextHits; }

private:
    int32_t fLabelPosition;
    int32_t fStyle;
    FWRect fInnerRect;
    FWRect fCaptionBackground;
    FWRect fFrameRect;
    PositionedLabel fCaption;
    // The first SetRect after construction or reading leaves the branches alone.
    bool fSkipUpdate;
    bool fReportContextHits = false;
};

#endif
