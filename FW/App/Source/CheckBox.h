#ifndef CHECKBOX_H
#define CHECKBOX_H

#include "FWStr.h"
#include "FWView.h"

#include <cstdint>

// The framework's two-state check box: a 12 x 12 box and a one-line label, toggled by a
// click. It can enable and disable up to six views of its window named by ID: they are
// disabled while the box is clear (or, with inverted links, while it is ticked).
class CheckBox : public FWView {
public:
    static constexpr int32_t kLinkCount = 6;

    // A new box is ticked.
    CheckBox();
    // The form that generated interface code calls.
    CheckBox(FWWindow* window, const FWPoint& point, const FWString* label);
    ~CheckBox() override;

    virtual void Init(FWWindow* window, const FWPoint* point, const FWString* label);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    // Keeps left and top; the box is 16 high and the label's width + 16 wide.
    void SetRect(const FWRect& rect) override;
    // Opens the class's settings dialog when the interface editor is in the program.
    void EditSettings() override;
    void ResetValue() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    int32_t ConstrainHandle(int32_t code) override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    // Stores the state and enables or disables the linked views (the box is not redrawn).
    void SetState(uint8_t state);
    uint8_t GetState() const { return fState; }
    void SetLabel(const FWString& label);
    const FWStr<255>& GetLabel() const { return fLabel; }
    void SetPosition(const FWPoint& point);
    // Slot n (0 to 5) names a view ID, 0 for none.
    void SetLinkedID(int32_t slot, int32_t id);
    int32_t GetLinkedID(int32_t slot) const;
    void SetInvertLinks(bool invert) { fInvertLinks = invert; }
    bool GetInvertLinks() const { return fInvertLinks; }
    void SetShadowedLabel(bool shadowed) { fShadowedLabel = shadowed; }
    bool GetShadowedLabel() const { return fShadowedLabel; }

    // The box's frame drawn yellow (on) or black (off) while a press is followed.
    void DrawHighlight(bool on);

    static void GSetState(FWWindow* window, int32_t id, uint8_t state, FWDrawContext* context);
    static uint8_t GGetState(FWWindow* window, int32_t id, FWView* view);

private:
    FWStr<255> fLabel;
    int32_t fLinkedIDs[kLinkCount];
    bool fInvertLinks;
    uint8_t fState;
    bool fShadowedLabel;
};

#endif
