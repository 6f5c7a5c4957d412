#ifndef RM_OUTPUTSPEC_H
#define RM_OUTPUTSPEC_H

#include "FS_Locator.h"

#include <cstdint>

// Where and in which form a job's finished frames are delivered: the output's locator,
// whose file type is the output type ('HVDI' images or a 'MooV' movie), and the movie's
// ten compression settings, which only a movie uses.
class Rm_OutputSpec {
public:
    enum : int32_t { kSettingCount = 10 };

    // No components, type 0, every setting 0.
    Rm_OutputSpec();
    Rm_OutputSpec(const Quarrix::FS_Locator& locator, const int32_t settings[kSettingCount]);

    const Quarrix::FS_Locator& GetLocator() const { return fLocator; }
    void SetLocator(const Quarrix::FS_Locator& locator) { fLocator = locator; }
    uint32_t GetFileType() const { return fLocator.GetFileType(); }

    void GetSettings(int32_t settings[kSettingCount]) const;
    void SetSettings(const int32_t settings[kSettingCount]);

private:
    Quarrix::FS_Locator fLocator;
    int32_t fSettings[kSettingCount];
};

#endif
