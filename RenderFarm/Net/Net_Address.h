#ifndef RENDERFARM_NET_ADDRESS_H
#define RENDERFARM_NET_ADDRESS_H

#include <cstdint>
#include <string>

// An IPv4 address and a TCP port, both in host order: the first number of the dotted form
// is the most significant byte. The default is 0.0.0.0 port 0.
class Net_Address {
public:
    Net_Address() : fAddress(0), fPort(0) {}
    Net_Address(uint32_t address, uint16_t port) : fAddress(address), fPort(port) {}
    // Resolves the host text (dotted form or host name); Net_BadNameX when it cannot be.
    // A string, not a pointer, so that Net_Address(0, 0) stays the numeric form.
    Net_Address(const std::string& host, uint16_t port);

    uint32_t GetAddress() const { return fAddress; }
    void SetAddress(uint32_t address) { fAddress = address; }
    uint16_t GetPort() const { return static_cast<uint16_t>(fPort); }
    void SetPort(uint16_t port) { fPort = port; }

    bool operator==(const Net_Address& other) const
    {
        return fAddress == other.fAddress && GetPort() == other.GetPort();
    }
    bool operator!=(const Net_Address& other) const { return !(*this == other); }

    // 127.0.0.1.
    static constexpr uint32_t kLoopback = 0x7F000001u;

private:
    uint32_t fAddress;
    // Only the low 16 bits are used.
    uint32_t fPort;
};

#endif
