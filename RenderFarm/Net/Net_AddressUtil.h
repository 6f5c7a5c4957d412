#ifndef RENDERFARM_NET_ADDRESSUTIL_H
#define RENDERFARM_NET_ADDRESSUTIL_H

// Name resolution and the text form of addresses. The package (Net_Package) must be up.

#include <cstdint>
#include <string>

class Net_Address;

// A dotted decimal address as it stands, without a look-up; otherwise the first address the
// host-name look-up gives. Host order. Net_BadNameX when there is none.
void Net_ResolveName(const char* host, uint32_t& address);
// The four bytes from the most significant down, joined by "."; 0 gives "0.0.0.0".
void Net_AddressToText(uint32_t address, std::string& text);
std::string Net_AddressToText(uint32_t address);
// This machine's host name, resolved. Net_ExceptionX when the name cannot be read.
uint32_t Net_GetLocalAddress();
// 1616, the slave's default TCP port.
uint16_t Net_GetDefaultPort();

#endif
