#ifndef COLORBUTTON_H
#define COLORBUTTON_H

#include "FWColor.h"
#include "FWDragReceiver.h"
#include "FWDragScrap.h"
#include "FWDynamicString.h"
#include "PushButton.h"

#include <cstdint>

// The drag and clipboard form of one colour ('ARGB'): alpha, red, green, blue.
class ColorScrap : public FWDragScrap {
public:
    explicit ColorScrap(const FWColor& color);
    uint32_t Type() const override;
    void Data(const void*& bytes, int32_t& count) const override;

    static uint32_t Kind();

private:
    uint8_t fBytes[4];
};

ColorScrap* FWNewColorScrap(const FWColor& color);
// From a colour packed as 0xAARRGGBB.
ColorScrap* FWNewColorScrap(uint32_t packed);

// A push button whose face shows a colour. A click opens the colour picker on it; pressing
// and moving out drags the colour away; a colour dropped on it becomes its colour. A label
// is drawn over the colour in white or black, whichever contrasts.
class ColorButton : public PushButton, public FWDragReceiver {
public:
    ColorButton();
    // The form that generated interface code calls.
    ColorButton(FWWindow* window, const FWRect& rect, const FWColor& color);
    ~ColorButton() override;

    virtual void Init(FWWindow* window, const FWRect& rect, const FWColor& color);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    // Narrower or lower than 10 becomes 15 that way; registers for drops while showing.
    void SetRect(const FWRect& rect) override;
    void SetVisible(bool visible) override;
    void VisibilityChanged() override;
    void ResetValue() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    void EditSettings() override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    void DragEnter(const FWPoint& point, FWDrag* drag) override;
    void DragLeave(const FWPoint& point, FWDrag* drag) override;
    void Drop(FWDrag* drag) override;

    void SetColor(const FWColor& color) { fColor = color; }
    FWColor GetColor() const { return fColor; }
    // Whether the picker opened on the button lets the user edit the alpha channel.
    void SetEditAlpha(bool enabled) { fAlphaEnabled = enabled; }
    bool GetEditAlpha() const { return fAlphaEnabled; }
    void SetPrompt(const FWString& prompt) { fPrompt = prompt; }
    const FWDynamicString& GetPrompt() const { return fPrompt; }

    // The button whose own drag is running, or null.
    static ColorButton* DragSource();

    static void GSetColor(FWWindow* window, int32_t id, const FWColor& color, FWDrawContext* context);
    // Opaque black when the id names no colour button.
    static FWColor GGetColor(FWWindow* window, int32_t id);

private:
    bool Showing() const;
    void UpdateRegistration();
    bool AcceptsDrag(FWDrag* drag) const;
    void DrawDropHighlight(const FWColor& first, const FWColor& second);

    FWColor fColor;
    bool fAlphaEnabled;
    FWDynamicString fPrompt;
};

// The picker dialog opened on a button: it edits the button's colour live and puts it back
// on Cancel. The colour picker library installs it at start-up (FW/App does not link that
// library); without it a click changes nothing.
using FWPickButtonColorHook = void (*)(ColorButton* button);
void FWSetPickButtonColorHook(FWPickButtonColorHook hook);
void FWPickButtonColor(ColorButton* button);

#endif
