#ifndef SG_SLAVECORE_H
#define SG_SLAVECORE_H

#include "Rs_SlaveEventHandler.h"
#include "Rs_SlaveSettings.h"
#include "Sg_StatusLines.h"

#include "Comm_EventQueue.h"
#include "Rs_ControlBlock.h"

#include <cstdint>
#include <memory>
#include <string>

class Rs_Listener;
class Sg_SlaveView;

// Everything of the slave application but its window and menu: the event queue that the
// listener and transactions post into, the control block shared with the renderer, the
// status lines, the listener, and the drain of the queue from the idle processing. The
// application owns one, hands it its window as the view and calls Start, Idle and Stop.
class Sg_SlaveCore : public Rs_SlaveEventHandler {
public:
    enum StartResult {
        kRunning,
        // The slave port is taken: the application asks for another port with the prompt
        // kSg_PortInUse (Sg_PortAnswer.h) and quits.
        kPortInUse,
        // A renderer of another version holds the control block: the listener is stopped
        // again; the application shows kOtherRendererText and quits.
        kOtherRenderer
    };
    static const char kOtherRendererText[];  // "A Pixlor of another version is running. ..."

    enum : uint32_t { kDrainInterval = 20 };

    // Opens the control block of the settings' port (the preferences' when 0); fails as the
    // block and the preferences fail.
    explicit Sg_SlaveCore(Sg_SlaveView& view, const Rs_SlaveSettings& settings = Rs_SlaveSettings());
    // Stops the listener, then tells the renderer that no controller is attached.
    ~Sg_SlaveCore() override;

    // The status lines "No Master", "No Job", "Waiting", shown; then the listener, started;
    // then the slave attaches to the block as the renderer's controller.
    StartResult Start();
    // The idle processing's part: at most every 20 ms, every queued event is applied (the
    // queue stays locked while each is), and the view shows the lines that changed.
    // Answers the events applied.
    int32_t Idle(uint32_t now);
    // How long until the queued events may be applied, in milliseconds: 0 when none wait,
    // else at least 1.
    uint32_t TimeToNextDrain(uint32_t now);
    // Stops the listener and waits for it and every transaction; nothing without a listener.
    void Stop();

    void HandleStatus(Rs_SlaveEventStatus& event) override;

    bool IsListening() const { return fListener != nullptr; }
    uint16_t GetPort() const { return fPort; }
    // "Slave:  " + this machine's address + ":" + the port.
    std::string GetSlaveLineText() const;
    Sg_StatusLines& GetLines() { return fLines; }
    Comm_EventQueue& GetQueue() { return fQueue; }
    Rs_ControlBlock& GetControlBlock() { return fBlock; }
    Rs_Listener* GetListener() { return fListener.get(); }

    Sg_SlaveCore(const Sg_SlaveCore&) = delete;
    Sg_SlaveCore& operator=(const Sg_SlaveCore&) = delete;

private:
    Sg_SlaveView& fView;
    Rs_SlaveSettings fSettings;
    uint16_t fPort;
    Comm_EventQueue fQueue;
    Rs_ControlBlock fBlock;
    Sg_StatusLines fLines;
    std::unique_ptr<Rs_Listener> fListener;
    uint32_t fLastDrain;
    bool fAttached;
};

#endif
