#ifndef WINTDESCRIPTIONPARSER_H
#define WINTDESCRIPTIONPARSER_H

#include "WintViewDescription.h"

#include <cstdint>
#include <string>

// Reads the text of a window description: an optional "last-id N", then exactly one view,
// the root of the window's tree.
//
//     # comments run to the end of the line
//     last-id 1010
//     view ParentWindow {
//         rect 0 0 320 200            # left top right bottom
//         view FWView {
//             id 1002
//             rect 10 10 110 30
//             name "OK"               # escapes \" \\ \n \t \xHH
//             origin 0 0              # the child origin: h v
//             tab 2                   # a tab stop with that tab order
//             default                 # also: cancel, disabled, hidden
//         }
//         view CheckBox {
//             at 10 40                # the top-left corner alone: h v
//             label "Wrap"            # the class's own words: WintClassWords.h
//         }
//     }
//
// A fault is reported as "file:line: sentence".
class WintDescriptionParser {
public:
    explicit WintDescriptionParser(const std::string& fileName) : fFileName(fileName) {}

    // False, with the message, when the text is not a description.
    bool Parse(const std::string& text, WintViewDescription& root, std::string& error);

    bool HasLastID() const { return fHasLastID; }
    int32_t LastID() const { return fLastID; }

private:
    std::string fFileName;
    bool fHasLastID = false;
    int32_t fLastID = 0;
};

#endif
