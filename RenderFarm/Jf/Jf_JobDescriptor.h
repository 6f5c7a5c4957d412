#ifndef JF_JOBDESCRIPTOR_H
#define JF_JOBDESCRIPTOR_H

// The job descriptor record "Drovemark_temp", big-endian:
//   "DROVTEMP", version (int32, 4 written, 0 to 4 read), name length (uint16, not 0), name,
//   job value (int32), frame rate (float, from version 2), has-output (byte); with output:
//   output type (from version 3), ten movie settings (only for 'MooV'), component count
//   (uint32, at most 1000), each component as uint16 length and bytes, sub-frame flag
//   (byte, version 4).
// Every bad or cut-short record is Jf_FormatErrorX.

#include "Jf_MovieSettings.h"

#include <cstdint>
#include <string>

namespace Quarrix {
class FS_Locator;
class Strm_Stream;
} // namespace Quarrix

constexpr uint32_t Jf_MovieType() { return 0x4D6F6F56; } // 'MooV'

enum : int32_t {
    kJf_DescriptorVersion = 4,
    kJf_MaxPathComponents = 1000
};

// A null output writes has-output 0 and ends the record. The movie settings are written
// exactly when the output type is 'MooV', which then needs them. A record that could not be
// read back (an empty or over-long name, too many or over-long components, a movie without
// settings) is refused with Jf_FormatErrorX before anything is written.
void Jf_WriteJobDescriptor(Quarrix::Strm_Stream& stream, const char* name, int32_t nameLength,
                           int32_t jobValue, float frameRate, const Quarrix::FS_Locator* output,
                           uint32_t outputType, const Jf_MovieSettings* settings,
                           bool subFrame);

// Without output only name, job value, frame rate and hasOutput are set; the other outputs
// keep what the caller put there. Bytes after the record are not read.
void Jf_ReadJobDescriptor(Quarrix::Strm_Stream& stream, std::string& name, int32_t& jobValue,
                          float& frameRate, bool& hasOutput, Quarrix::FS_Locator& output,
                          Jf_MovieSettings& settings, bool& subFrame);

// Reads a committed job's descriptor. A job without output delivers beside the job folders,
// where it outlives its job's folder: the locator is then "Drovemark Jobs"\<job name>,
// without type.
void Jf_ReadJob(const char* name, int32_t length, Quarrix::FS_Locator& output,
                float& frameRate, Jf_MovieSettings& settings, bool& subFrame);

// Create Temp_<job name> with its "Control Files" folder and write the descriptor there,
// for images ('HVDI', no settings) or a movie ('MooV'). An existing descriptor is not
// touched: FS_CreateFile refuses it.
void Jf_WriteImageJob(const char* jobName, int32_t length, int32_t jobValue, float frameRate,
                      const Quarrix::FS_Locator& output, bool subFrame);
void Jf_WriteMovieJob(const char* jobName, int32_t length, int32_t jobValue, float frameRate,
                      const Quarrix::FS_Locator& output, const Jf_MovieSettings& settings,
                      bool subFrame);

#endif
