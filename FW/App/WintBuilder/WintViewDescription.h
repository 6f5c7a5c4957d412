#ifndef WINTVIEWDESCRIPTION_H
#define WINTVIEWDESCRIPTION_H

#include <cstdint>
#include <string>
#include <vector>

// A class's own setting in a description: its word, where it stands, and the values
// that follow it (numbers and texts, each in their order).
struct WintSetting {
    std::string word;
    int32_t line = 0;
    std::vector<int64_t> numbers;
    std::vector<std::string> texts;
};

// One view of a window description, as the description's text gives it: the class, the
// fields a view record keeps, the class's own settings, and the views inside it in their
// order. A field that the text leaves out keeps what building the view in its window gives
// it (the next view ID, its tab order, an empty name, the view's own defaults).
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
    // "at h v": the top-left corner alone, for the classes that size themselves.
    bool hasAt = false;
    int16_t atH = 0, atV = 0;

    std::vector<WintSetting> settings;
    std::vector<WintViewDescription> children;

    // The setting of that word, or null.
    const WintSetting* Setting(const std::string& word) const
    {
        for (const WintSetting& setting : settings)
            if (setting.word == word)
                return &setting;
        return nullptr;
    }
};

#endif
