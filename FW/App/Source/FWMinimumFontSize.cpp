#include "FWMinimumFontSize.h"

#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "Strm_FileStream.h"

namespace {

const char kFileName[] = "MinimumFontSize.prf";
const uint8_t kStandardScale = 1;

} // namespace

void FWMinimumFontSizeLocator(Quarrix::FS_Locator& locator)
{
    Quarrix::FS_LocatorRegistry::GetLocator(Quarrix::kFS_PreferencesDirectoryID, locator);
    locator.AppendComponent(kFileName);
}

void FWReadMinimumFontSize(bool& standardScale, int32_t& size)
{
    standardScale = true;
    size = kFWDefaultMinimumFontSize;
    // Without the file-system package there are no folders to look in, and asking the
    // registry would be an assertion: the defaults stand.
    if (!Quarrix::FS_LocatorRegistry::Exists())
        return;
    try {
        Quarrix::FS_Locator locator;
        FWMinimumFontSizeLocator(locator);
        Quarrix::Strm_FileStream file(locator, 0, false);
        uint8_t bytes[2];
        file.Read(bytes, sizeof bytes);
        standardScale = bytes[0] == kStandardScale;
        size = bytes[1];
    } catch (...) {
        // A preference that cannot be read must not keep the program from starting.
        standardScale = true;
        size = kFWDefaultMinimumFontSize;
    }
}

void FWWriteMinimumFontSize(bool standardScale, int32_t size)
{
    if (!Quarrix::FS_LocatorRegistry::Exists())
        return;
    try {
        Quarrix::FS_Locator locator;
        FWMinimumFontSizeLocator(locator);
        Quarrix::Strm_FileStream file(locator, 2, false);
        const uint8_t bytes[2] = {standardScale ? kStandardScale : uint8_t(0),
                                  static_cast<uint8_t>(size)};
        file.SetPosition(0);
        file.Write(bytes, sizeof bytes);
    } catch (...) {
        // Not saving the preference costs the user nothing but the setting itself.
    }
}

void FWResetMinimumFontSize()
{
    FWWriteMinimumFontSize(true, kFWDefaultMinimumFontSize);
}
