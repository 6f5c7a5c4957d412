/*
 * Supplies the port dialog's starting text and judges its answer: the text is parsed, checked
 * against the range and stored if it fits, with a message set either way.
 */
#include "Sg_PortAnswer.h"

#include "Rs_SlavePrefs.h"

#include <cstdio>

const char kSg_PortQuestion[] = "Enter the port number";
const char kSg_PortInUse[] = "The port number is already in use, please enter another one";
const char kSg_InvalidPort[] = "Invalid Port Number!";
const char kSg_RestartSlave[] = "Please restart Drovemark Slave!";

namespace {

constexpr int kMostDigits = 5;

// The leading decimal number of the text; false for more digits than a port has.
bool LeadingNumber(const char* text, long& number)
{
    number = 0;
    if (!text)
        return true;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Leading zeros count too, so "008080" is refused for its six digits. The cap keeps number
        // at 99999 or less, which a 32-bit long holds.
        if (++digits > kMostDigits)
            return false;
        number = number * 10 + (*text - '0');
    }
    if (negative)
        number = -number;
    // Whatever follows the digits is ignored: "8080abc" gives 8080, while "abc" gives 0, which the
    // caller's range check refuses.
    return true;
}

} // namespace

std::string Sg_CurrentPortText()
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(Rs_ReadSlavePort()));
    return text;
}

Sg_PortResult Sg_TakePortAnswer(const char* answer, const char*& message)
{
    long port;
    if (!LeadingNumber(answer, port) || port < 1024 || port > 65535) {
        message = kSg_InvalidPort;
        return Sg_PortResult::kInvalid;
    }
    Rs_WriteSlavePort(static_cast<uint16_t>(port));
    message = kSg_RestartSlave;
    return Sg_PortResult::kStored;
}
