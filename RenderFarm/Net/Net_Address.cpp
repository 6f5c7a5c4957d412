#include "Net_Address.h"

#include <winsock2.h>
#include <ws2tcpip.h>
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
    in_addr dotted;
    if (inet_pton(AF_INET, host, &dotted) == 1) {
        address = ntohl(dotted.s_addr);
        return;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        throw Net_BadNameX();
    const sockaddr_in* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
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

uint32_t Net_GetLocalAddress()
{
    char name[100];
    if (gethostname(name, sizeof name) == SOCKET_ERROR)
        throw Net_ExceptionX();
    name[sizeof name - 1] = '\0';
    uint32_t address = 0;
    Net_ResolveName(name, address);
    return address;
}

uint16_t Net_GetDefaultPort()
{
    return 1616;
}
