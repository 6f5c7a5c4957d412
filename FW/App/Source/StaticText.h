#ifndef STATICTEXT_H
#define STATICTEXT_H

#include "FWColor.h"
#include "FWStr.h"
#include "FWView.h"

#include <cstdint>

// The framework's text label of up to 255 characters: mode 0 one line that sizes the view
// to the text, 1 bold and word-wrapped in the rectangle, 2 word-wrapped in the rectangle;
// other modes draw nothing. A click on it is reported as a hit.
class StaticText : public FWView {
public:
    enum Mode : int32_t { kSingleLine = 0, kBoldWrapped = 1, kWrapped = 2 };

    StaticText();
    // The form that generated interface code calls (which names no mode: a single line).
    StaticText(FWWindow* window, const FWRect& rect, const FWString* text, int32_t mode = kSingleLine);
    ~StaticText() override;

    virtual void Init(FWWindow* window, const FWRect& rect, const FWString* text, int32_t mode);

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
    int32_t ConstrainHandle(int32_t code) override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    // Erases the old text's area (its shadow included) in the window's background colour
    // when the label is showing (the new text is not drawn), takes the text and lays the
    // label out again.
    void SetText(const FWString& text);
    // What the label's drawing covers: its rectangle and the text's shadow, one pixel to the
    // right and below.
    FWRect InkRect() const;
    // The text's colour: black, or white where black would not read on the window's
    // background colour.
    FWColor InkColor() const;
    const FWStr<255>& GetText() const { return fText; }
    int32_t GetMode() const { return fMode; }
    void SetMode(int32_t mode) { fMode = mode; }
    const FWPoint& GetTextPosition() const { return fTextPosition; }
    // Draw with the large font while the framework's large-font mode is on.
    void SetLargeFont(bool on) { fLargeFont = on; }
    bool GetLargeFont() const { return fLargeFont; }

    static void GSetString(FWWindow* window, int32_t id, const FWString& text, FWDrawContext* context);
    static void GSetLong(FWWindow* window, int32_t id, int32_t value, FWDrawContext* context);

protected:
    // The text Draw shows: the label's own.
    virtual const char* DrawnText() const;

private:
    int32_t fMode;
    FWStr<255> fText;
    FWPoint fTextPosition;
    bool fLargeFont;
};

#endif
