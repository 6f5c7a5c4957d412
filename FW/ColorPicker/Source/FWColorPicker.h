#ifndef FWCOLORPICKER_H
#define FWCOLORPICKER_H

#include "FWEventHandler.h"
#include "FWFloatColor.h"

#include <cstdint>
#include <vector>

class DiskImage;
class EditText;
class FWColorPickerManager;
class FWString;
class FWView;
class FWWindow;
class ImageBuffer;

// The base of the colour pickers: not a view but the event handler of the controls it
// builds in a window as one block, so that their reports reach it. Each picker keeps its
// own copy of the colour and reports the user's changes to its manager.
class FWColorPicker : public FWEventHandler {
public:
    FWColorPicker(FWColorPickerManager* manager, int32_t id);
    ~FWColorPicker() override;
    FWColorPicker(const FWColorPicker&) = delete;
    FWColorPicker& operator=(const FWColorPicker&) = delete;

    virtual void SetColor(const FWFloatColor& color);
    // Another picker changed the colour.
    virtual void SetColorFrom(const FWFloatColor& color);
    virtual void Attach(FWWindow* window, int16_t h, int16_t v);
    virtual void Detach();
    virtual void MoveBy(int16_t dh, int16_t dv);
    virtual void MoveTo(int16_t h, int16_t v);
    virtual void PreferredSize(int16_t* width, int16_t* height);
    virtual DiskImage* Icon() const { return fIcon; }
    virtual ImageBuffer* DimmedIcon() const { return fDimmedIcon; }
    virtual void Name(FWString& out) const;
    virtual bool IsAttached() const { return !fControls.empty(); }
    virtual void BuildControls(int16_t h, int16_t v);

    int32_t ID() const { return fID; }
    int16_t H() const { return fH; }
    int16_t V() const { return fV; }
    FWWindow* Window() const { return fWindow; }
    const std::vector<FWView*>& Controls() const { return fControls; }
    FWColorPickerManager* Manager() const { return fManager; }

protected:
    void LoadIcon(int16_t resourceID, uint32_t type);
    void AddControl(FWView* view);
    void ReportColor(const FWFloatColor& color, FWViewMessage message);
    // The view drawn now through a fresh context, when it is showing.
    void DrawNow(FWView* view);
    // The text of a field set and drawn at once.
    void ShowText(EditText* field, const FWString& text);

private:
    FWColorPickerManager* fManager;
    DiskImage* fIcon;
    ImageBuffer* fDimmedIcon;
    int16_t fH;
    int16_t fV;
    int32_t fID;
    std::vector<FWView*> fControls;
    FWWindow* fWindow;
};

// The text fields' float precision for one scope.
class FWFloatPrecisionScope {
public:
    explicit FWFloatPrecisionScope(int32_t decimals);
    ~FWFloatPrecisionScope();
    FWFloatPrecisionScope(const FWFloatPrecisionScope&) = delete;
    FWFloatPrecisionScope& operator=(const FWFloatPrecisionScope&) = delete;

private:
    int32_t fSaved;
};

// A typed number as a component: 0..1, whatever was typed.
float FWClampUnit(float value);

#endif
