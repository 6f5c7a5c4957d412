#ifndef WINTVIEWDESCRIPTION_H
#define WINTVIEWDESCRIPTION_H

#include <cstdint>
#include <string>
#include <vector>

// One view of a window description, as the description's text gives it: the class, the
// fields a view record keeps, and the views inside it in their order. A field that the
// text leaves out keeps what building the view in its window gives it (the next view ID,
// its tab order, an empty name, the view's own defaults).
struct WintViewDescription {
    std::string className;
    int32_t line = 0;   // where the view starts in the text, for messages

    bool hasRect = false;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    bool hasID = false;
    int32_t id = 0;
    bool hasName = false;
    std::string name;
    bool hasOrigin = false;
    int16_t originH = 0, originV = 0;
    bool tabStop = false;
    int32_t tabOrder = 0;
    bool disabled = false;
    bool isDefault = false;
    bool isCancel = false;
    bool hidden = false;

    std::vector<WintViewDescription> children;
};

#endif
