#ifndef FWPOPUPINFO_H
#define FWPOPUPINFO_H

class FWEventHandler;
class InfoWindow;

// At most one small borderless window with a line of text below and right of the mouse.
// While it is shown it is the dispatcher's modal handler, so events reach it first and
// pass on to the application.
class FWPopupInfo {
public:
    FWPopupInfo();
    virtual ~FWPopupInfo();

    // True when the window is shown; a window already shown is replaced.
    bool Show(const char* text);
    // Nothing when none is shown.
    void Hide();

    InfoWindow* GetWindow() const { return fWindow; }

private:
    FWPopupInfo(const FWPopupInfo&) = delete;
    FWPopupInfo& operator=(const FWPopupInfo&) = delete;

    InfoWindow* fWindow;
    FWEventHandler* fSavedHandler;
};

#endif
