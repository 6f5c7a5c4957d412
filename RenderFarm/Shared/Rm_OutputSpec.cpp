/*
 * Copies the settings in and out whole, so no caller's array is kept.
 */
#include "Rm_OutputSpec.h"

#include <cstring>

Rm_OutputSpec::Rm_OutputSpec() : fSettings{}
{
}

Rm_OutputSpec::Rm_OutputSpec(const Quarrix::FS_Locator& locator,
                             const int32_t settings[kSettingCount])
    : fLocator(locator)
{
    SetSettings(settings);
}

void Rm_OutputSpec::GetSettings(int32_t settings[kSettingCount]) const
{
    // The size comes from the member, since the array parameter is only a pointer.
    std::memcpy(settings, fSettings, sizeof fSettings);
}

void Rm_OutputSpec::SetSettings(const int32_t settings[kSettingCount])
{
    std::memcpy(fSettings, settings, sizeof fSettings);
}
