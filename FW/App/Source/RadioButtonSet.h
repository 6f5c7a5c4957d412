#ifndef RADIOBUTTONSET_H
#define RADIOBUTTONSET_H

#include "FWRect.h"
#include "FWStr.h"
#include "FWView.h"

#include <cstdint>
#include <vector>

class PositionedLabel;

// A vertical column of radio buttons with their captions, one view, laid out from its
// top-left corner; exactly one button or none is selected (a negative selection, or one
// equal to the count, is none). A completed press on another button selects it and is
// reported as a hit. A button may name a view of the window that is enabled while the
// button is selected and disabled when the selection leaves it.
class RadioButtonSet : public FWView {
public:
    // One button: the 12 x 12 square of its image, the row that takes a press (image and
    // caption) and the ID of its linked view (0: none).
    struct ButtonRecord {
        FWRect button;
        FWRect row;
        int32_t linkedID;
    };
    // Bytes of a button record in a record: eight 16-bit edges and the 32-bit ID.
    static constexpr int32_t kButtonRecordBytes = 20;
    // Duplicate copies at most this many buttons, their captions cut to 31 characters.
    static constexpr int32_t kDuplicateLimit = 15;

    RadioButtonSet();
    // The form that generated interface code calls.
    RadioButtonSet(FWWindow* window, const FWPoint& point, int32_t count, const FWStr<31>* captions);
    ~RadioButtonSet() override;

    // count buttons with the captions (null: a set without captions) at the top-left
    // point; a negative count makes none.
    virtual void Init(FWWindow* window, const FWPoint& point, int32_t count, const FWStr<255>* captions);
    void Init(FWWindow* window, const FWPoint& point, int32_t count, const FWStr<31>* captions);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    // Only the rectangle's top-left counts: the set's size follows from its content.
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

    // An index above the count is lowered to the count (no button selected). Disables the
    // previously selected button's linked view and enables the new one's; nothing is
    // redrawn.
    void SetButton(int32_t index);
    int32_t GetButton() const { return fSelected; }
    int32_t GetCount() const { return fCount; }
    bool HasCaptions() const { return fLabels != nullptr; }
    int32_t GetLabelWidth() const { return fLabelWidth; }
    const ButtonRecord& GetRecord(int32_t i) const { return fRecords[i]; }
    const PositionedLabel& GetLabel(int32_t i) const;
    void SetLinkedID(int32_t button, int32_t id);
    int32_t GetSpare() const { return fSpare; }

    // By view ID. GSetButton selects the last button for an index past it.
    static void GSetButton(FWWindow* window, int32_t id, int32_t index, FWDrawContext* context);
    static int32_t GGetButton(FWWindow* window, int32_t id, FWView* view);

    // The image drawn in button i's square, through a context inside the set's origin.
    void DrawButtonImage(FWDrawContext* context, int32_t i, int32_t imageID);

private:
    template <class Caption>
    void InitWith(FWWindow* window, const FWPoint& point, int32_t count, const Caption* captions);
    void FreeButtons();
    void Allocate(int32_t count, bool withLabels);

    int32_t fCount;
    ButtonRecord* fRecords;
    PositionedLabel* fLabels;
    int32_t fSelected;
    int32_t fSpare;
    int32_t fLabelWidth;
};

#endif
