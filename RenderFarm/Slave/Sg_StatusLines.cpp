/*
 * Keeps the status texts with their changed flags and builds the lines the window shows; a line
 * stays marked from Set until ClearChanged.
 */
#include "Sg_StatusLines.h"

#include <cstdio>

const char Sg_StatusLines::kFirstText[] = "None";

const char* Sg_StatusLines::Label(Line line)
{
    // Indexed by Line, so the order must follow the enum.
    static const char* const kLabels[kLineCount] = {"Master:  ", "Job:  ", "Status:  "};
    return kLabels[line];
}

void Sg_StatusLines::Set(Line line, const std::string& text)
{
    fLines[line].text = text;
    fLines[line].changed = true;
}

std::string Sg_StatusLines::LineText(Line line) const
{
    return Label(line) + fLines[line].text;
}

void Sg_StatusLines::ClearChanged()
{
    for (Entry& entry : fLines)
        entry.changed = false;
}

std::string Sg_SlaveLineText(uint32_t address, uint16_t port)
{
    // The longest text has 29 characters. The high byte prints first: 0x0A000102 gives 10.0.1.2.
    char text[48];
    std::snprintf(text, sizeof text, "Slave:  %u.%u.%u.%u:%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF, unsigned(port));
    return text;
}
