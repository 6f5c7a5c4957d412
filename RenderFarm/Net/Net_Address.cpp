/*
 * Resolves host names to IPv4 addresses, writes addresses as text and finds this machine's own
 * address. Winsock delivers network order; each address is turned to host order as it is read, so
 * the rest of the code can shift and compare plain numbers. The local address comes from the host
 * name first, and from the list of interfaces only when that name does not resolve.
 */
#include "Net_Address.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// The system headers rename SetPort (a printer call) to SetPortA.
#undef SetPort

#include <cstdio>

#include "Net_AddressUtil.h"
#include "Net_ExceptionX.h"

Net_Address::Net_Address(const std::string& host, uint16_t port) : fAddress(0), fPort(port)
{
    Net_ResolveName(host.c_str(), fAddress);
}

void Net_ResolveName(const char* host, uint32_t& address)
{
    if (!host || !*host)
        throw Net_BadNameX();
    // Tried first so that a dotted address costs no name look-up.
    in_addr dotted;
    if (inet_pton(AF_INET, host, &dotted) == 1) {
        address = ntohl(dotted.s_addr);
        return;
    }
    addrinfo hints = {};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        throw Net_BadNameX();
    const sockaddr_in* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Copied out before freeaddrinfo releases the list it lies in.
    address = ntohl(first->sin_addr.s_addr);
    freeaddrinfo(found);
}

void Net_AddressToText(uint32_t address, std::string& text)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu);
    text = buffer;
}

std::string Net_AddressToText(uint32_t address)
{
    std::string text;
    Net_AddressToText(address, text);
    return text;
}

namespace {

bool ResolveWithLookUp(const char* host, uint32_t& address)
{
    // Net_NameResolver reports failure by its result, so the exception ends here and the caller
    // can go on to the interfaces.
    try {
        Net_ResolveName(host, address);
        return true;
    } catch (const Net_BadNameX&) {
        return false;
    }
}

} // namespace

uint32_t Net_GetLocalAddress()
{
    return Net_GetLocalAddress(ResolveWithLookUp);
}

uint32_t Net_GetLocalAddress(Net_NameResolver resolve)
{
    char name[100];
    if (gethostname(name, sizeof name) == SOCKET_ERROR)
        throw Net_ExceptionX();
    name[sizeof name - 1] = '\0';
    uint32_t address = 0;
    if (resolve(name, address))
        return address;
    return Net_ChooseFallbackAddress(Net_ListInterfaceAddresses());
}

std::vector<Net_InterfaceAddress> Net_ListInterfaceAddresses()
{
    std::vector<Net_InterfaceAddress> list;
    // The size the first call asks for can grow before the second: try a few times.
    std::vector<unsigned char> buffer(16 * 1024);
    ULONG size = static_cast<ULONG>(buffer.size());
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    // Starts as an overflow so that the loop is entered. If 20000 bytes are needed, the first call
    // fails with 16384 and writes 20000 to size; the next pass enlarges the buffer and asks again.
    // After four overflows the list stays empty.
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        if (size > buffer.size())
            buffer.resize(size);
        size = static_cast<ULONG>(buffer.size());
        result = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return list;
    for (const IP_ADAPTER_ADDRESSES* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
         adapter; adapter = adapter->Next) {
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast;
             unicast = unicast->Next) {
            const SOCKADDR* socketAddress = unicast->Address.lpSockaddr;
            if (!socketAddress || socketAddress->sa_family != AF_INET)
                continue;
            const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(socketAddress);
            list.push_back({ntohl(in->sin_addr.s_addr), adapter->OperStatus == IfOperStatusUp,
                            adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK});
        }
    }
    return list;
}

uint32_t Net_ChooseFallbackAddress(const std::vector<Net_InterfaceAddress>& interfaces)
{
    for (const Net_InterfaceAddress& candidate : interfaces) {
        // The address is tested as well as the interface type: 0x7F000001 >> 24 is 127, so the
        // whole 127 block counts as loopback on whichever interface it appears.
        const bool loopback = candidate.loopback || (candidate.address >> 24) == 127;
        if (candidate.up && !loopback && candidate.address != 0)
            return candidate.address;
    }
    return 0x7F000001u;
}

uint16_t Net_GetDefaultPort()
{
    return 1616;
}
