#ifndef RENDERFARM_NET_ADDRESSUTIL_H
#define RENDERFARM_NET_ADDRESSUTIL_H

// Name resolution and the text form of addresses. The package (Net_Package) must be up.

#include <cstdint>
#include <string>
#include <vector>

class Net_Address;

// A dotted decimal address as it stands, without a look-up; otherwise the first address the
// host-name look-up gives. Host order. Net_BadNameX when there is none.
void Net_ResolveName(const char* host, uint32_t& address);
// The four bytes from the most significant down, joined by "."; 0 gives "0.0.0.0".
void Net_AddressToText(uint32_t address, std::string& text);
std::string Net_AddressToText(uint32_t address);
// This machine's address: its host name, resolved. Where the name does not resolve (a machine
// whose own name is in no hosts file or name server), the first IPv4 address of an interface
// that is up and not a loopback, else 127.0.0.1. Net_ExceptionX when the name cannot be read.
uint32_t Net_GetLocalAddress();

// The same with the name look-up given: true and the address when the name resolves.
using Net_NameResolver = bool (*)(const char* host, uint32_t& address);
uint32_t Net_GetLocalAddress(Net_NameResolver resolve);

// One IPv4 interface address as the system lists it (host order).
struct Net_InterfaceAddress {
    uint32_t address;
    bool up;
    bool loopback;
};
// The system's IPv4 interface addresses in its own order; empty when they cannot be listed.
std::vector<Net_InterfaceAddress> Net_ListInterfaceAddresses();
// The first address (other than 0.0.0.0) of an interface that is up and not a loopback,
// else 127.0.0.1.
uint32_t Net_ChooseFallbackAddress(const std::vector<Net_InterfaceAddress>& interfaces);
// 1616, the slave's default TCP port.
uint16_t Net_GetDefaultPort();

#endif
