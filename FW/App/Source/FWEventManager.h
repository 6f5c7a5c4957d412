#ifndef FWEVENTMANAGER_H
#define FWEVENTMANAGER_H

// The main loop: fetches the next event, dispatches it and repeats until the quit flag is
// set. A framework exception that escapes one event is reported once ("Sorry, ...") and
// the loop goes on; any other exception leaves Run.
class FWEventManager {
public:
    static FWEventManager& Instance();
    virtual ~FWEventManager();

    void Run();
    // Once set, the flag stays set.
    void RequestQuit() { fQuit = true; }
    bool IsQuitting() const { return fQuit; }

private:
    FWEventManager() : fQuit(false) {}
    FWEventManager(const FWEventManager&) = delete;
    FWEventManager& operator=(const FWEventManager&) = delete;

    bool fQuit;
};

#endif
