#ifndef FWEVENTHANDLER_H
#define FWEVENTHANDLER_H

#include <cstdint>

class FWEvent;
class FWView;

// The code a view passes with a change report: tracking began, an intermediate change,
// a choice was made.
typedef int32_t FWViewMessage;
enum : int32_t { kFWViewTrackBegins = 0, kFWViewChanges = 1, kFWViewChosen = 2 };

// Base of everything that takes events: the application, documents, windows, views. The
// dispatcher offers a chained event to a handler, and on to NextHandler, until one answers
// true. The virtual operations keep this order; subclasses rely on it.
class FWEventHandler {
public:
    FWEventHandler() : fEventHandler(nullptr) {}
    virtual ~FWEventHandler();

    virtual bool MouseDown(FWEvent& event);
    virtual bool MouseUp(FWEvent& event);
    // Never called by the dispatcher.
    virtual bool SpareEvent(FWEvent& event, int32_t value);
    virtual bool KeyDown(FWEvent& event);
    virtual bool AutoKey(FWEvent& event);
    virtual bool KeyUp(FWEvent& event);
    // The default passes the click on to MouseDown.
    virtual bool ControlClick(FWEvent& event);
    // The handler this object tells about its changes and hits.
    virtual void SetEventHandler(FWEventHandler* handler);
    virtual FWEventHandler* EventHandler();
    virtual bool HandleViewChanged(FWView* view, FWViewMessage message);
    virtual bool HandleViewHit(FWView* view);
    virtual bool HandleViewContextHit(FWView* view);
    // HandleViewContextHit for a control-click event, HandleViewHit otherwise.
    virtual bool DispatchViewHit(FWView* view, FWEvent* event);
    virtual FWEventHandler* TargetHandler(FWEvent& event);
    virtual FWEventHandler* NextHandler(FWEvent& event);

private:
    FWEventHandler(const FWEventHandler&) = delete;
    FWEventHandler& operator=(const FWEventHandler&) = delete;

    FWEventHandler* fEventHandler;
};

#endif
