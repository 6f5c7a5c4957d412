#ifndef FWG_PREFS_H
#define FWG_PREFS_H

// The master's slave machines between runs: "DrovemarkPrefs" in the preferences folder,
// big-endian: version (uint32, 2 when written), the local slave's enabled byte (from
// version 2 on), the entry count (uint16), then per remote slave its name's length (uint16),
// the name's bytes and its enabled byte.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Quarrix {
class FS_Locator;
}

void Fwg_PrefsLocator(Quarrix::FS_Locator& locator);

class Fwg_Prefs {
public:
    // Leaves the record as it is when there is no file; throws when the file cannot be read
    // whole, and then adds nothing.
    void Read();
    // Replaces the file only once the new one is complete; failures are swallowed and leave
    // the old file. A name longer than a 16-bit length can say is left out, as are slaves
    // past the 65,535th.
    void Write() const;

    void SetLocalEnabled(bool enabled) { fLocalEnabled = enabled; }
    void AddSlave(const std::string& name, bool enabled);
    bool IsLocalEnabled() const { return fLocalEnabled; }
    int32_t Count() const { return static_cast<int32_t>(fNames.size()); }
    const std::string& Name(int32_t index) const { return fNames[index]; }
    bool IsEnabled(int32_t index) const { return fEnabled[index] != 0; }

private:
    bool fLocalEnabled = true;
    std::vector<std::string> fNames;
    std::vector<uint8_t> fEnabled;
};

// What the preferences read and change of the slave list: the render control.
class Fwg_SlaveList {
public:
    virtual ~Fwg_SlaveList() = default;
    // Throws when the address cannot be used.
    virtual void AddSlave(const char* address) = 0;
    virtual void SetSlaveEnabled(int32_t index, bool enabled) = 0;
    virtual bool IsSlaveEnabled(int32_t index) const = 0;
    virtual int32_t SlaveCount() const = 0;
    virtual std::string SlaveName(int32_t index) const = 0;
};

// Start-up: reads the file and applies it to the list (whose slave 0 is the local one);
// each message for the user goes to show.
void Fwg_ApplyPrefs(Fwg_SlaveList& slaves, const std::function<void(const char*)>& show);
// End of the run: writes the list, failures ignored.
void Fwg_StorePrefs(const Fwg_SlaveList& slaves);

#endif
