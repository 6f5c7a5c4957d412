#ifndef FWPOPUPWINDOW_H
#define FWPOPUPWINDOW_H

#include "FWWindow.h"

class FWPopupLevel;

// The window of one open level of a pop-up menu: a pop-up-menu style window without a
// frame or content insets that draws its level.
class FWPopupWindow : public FWWindow {
public:
    explicit FWPopupWindow(FWPopupLevel* level);
    ~FWPopupWindow() override;

    bool Draw(FWEvent* event, FWDrawContext* context) override;
    FWPopupLevel* GetLevel() const { return fLevel; }

private:
    FWPopupLevel* fLevel;
};

#endif
