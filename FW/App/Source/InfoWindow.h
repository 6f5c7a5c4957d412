#ifndef INFOWINDOW_H
#define INFOWINDOW_H

#include "FWWindow.h"

// The window of the pop-up information: a plain window whose events go on to the
// application.
class InfoWindow : public FWWindow {
public:
    InfoWindow();
    ~InfoWindow() override;

    FWEventHandler* NextHandler(FWEvent& event) override;
};

#endif
