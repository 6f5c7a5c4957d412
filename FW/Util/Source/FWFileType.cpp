/*
 * Keeps a file type's extension and description in fixed arrays inside the object, so no caller's
 * text is referenced after a set.
 */
#include "FWFileType.h"

namespace {

// Copies at most size - 1 characters and always terminates.
void CopyCut(char* field, int size, const char* text)
{
    // Null text leaves i at 0 and gives an empty field; with size 5, "jpeg2" is stored as "jpeg".
    int i = 0;
    if (text)
        for (; i < size - 1 && text[i]; ++i)
            field[i] = text[i];
    field[i] = 0;
}

} // namespace

FWFileType::FWFileType() : fFileType(0), fExtension{}, fDescription{}
{
}

FWFileType::FWFileType(uint32_t fileType, const char* extension, const char* description)
    : fFileType(fileType), fExtension{}, fDescription{}
{
    SetExtension(extension);
    SetDescription(description);
}

void FWFileType::SetExtension(const char* extension)
{
    CopyCut(fExtension, kExtensionSize, extension);
}

void FWFileType::SetDescription(const char* description)
{
    CopyCut(fDescription, kDescriptionSize, description);
}
