#ifndef FD_CONTROLHANDLER_H
#define FD_CONTROLHANDLER_H

namespace Quarrix {

// The base of handlers of custom controls in file dialogs: three hooks, each given one
// value, that do nothing here.
class FD_ControlHandler {
public:
    virtual ~FD_ControlHandler() = default;
    virtual void ControlCreated(void*) {}
    virtual void ControlChanged(void*) {}
    virtual void ControlDestroyed(void*) {}
};

} // namespace Quarrix

#endif
