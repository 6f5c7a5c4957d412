#ifndef FWFILETYPE_H
#define FWFILETYPE_H

#include <cstdint>

// One file type that an open or save dialog accepts: the Mac-style four-character type,
// the file-name extension without the point (up to 4 characters) and the text the dialog
// shows for it (up to 50). Longer texts are cut.
class FWFileType {
public:
    static constexpr int kExtensionSize = 5;
    static constexpr int kDescriptionSize = 51;

    FWFileType();
    FWFileType(uint32_t fileType, const char* extension, const char* description);

    uint32_t FileType() const { return fFileType; }
    const char* Extension() const { return fExtension; }
    const char* Description() const { return fDescription; }

    void SetFileType(uint32_t fileType) { fFileType = fileType; }
    void SetExtension(const char* extension);
    void SetDescription(const char* description);

private:
    uint32_t fFileType;
    char fExtension[kExtensionSize];
    char fDescription[kDescriptionSize];
};

#endif
