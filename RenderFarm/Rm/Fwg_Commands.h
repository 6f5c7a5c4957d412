#ifndef FWG_COMMANDS_H
#define FWG_COMMANDS_H

// The two commands of the master that ask the user first: adding a slave and stitching a
// folder of frames into one file. The questions go through Fwg_Questions, so that the
// program asks with its dialogs and the tests answer for the user.

#include <cstdint>
#include <functional>
#include <string>

class Rm_DrovemarkControl;

namespace Quarrix {
class FS_Locator;
}

class Fwg_Questions {
public:
    virtual ~Fwg_Questions() = default;
    // False when the user cancels.
    virtual bool AskText(const char* prompt, const char* preset, std::string& answer) = 0;
    virtual bool ChooseFolder(const char* prompt, const Quarrix::FS_Locator& start,
                              Quarrix::FS_Locator& folder) = 0;
    virtual bool SaveFile(const char* prompt, const char* name, uint32_t type,
                          const Quarrix::FS_Locator& start, Quarrix::FS_Locator& file) = 0;
};

using Fwg_Show = std::function<void(const char*)>;

// "Enter the IP address of the slave machine"; an address that cannot be used gives
// "Couldn't use that slave machine" and a line feed, and adds nothing.
void Fwg_AskAndAddSlave(Rm_DrovemarkControl& control, Fwg_Questions& questions,
                        const Fwg_Show& show);

// The frames folder, the file to write ("Movie", the suite's image type) and the frame rate
// ("30"), each from the start folder; a cancel anywhere, or a rate that is no number above 0
// ("Please enter a frame rate above 0."), posts nothing.
void Fwg_AskAndStitch(Rm_DrovemarkControl& control, Fwg_Questions& questions,
                      const Quarrix::FS_Locator& start, const Fwg_Show& show);

// The frame rate typed: its leading decimal number, 0 when there is none.
int32_t Fwg_ParseFrameRate(const char* text);

#endif
