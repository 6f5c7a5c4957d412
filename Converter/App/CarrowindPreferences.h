#ifndef CARROWINDPREFERENCES_H
#define CARROWINDPREFERENCES_H

#include "IFFDispatcher.h"

#include <cstdint>
#include <limits>

class FWFilePath;
struct TranslationState;

// The settings kept between runs: "CarrowindPrefs.prf" in the "Preferences" folder beside
// the program, three IFF blocks and no form around them ('sgtr' 'PREF', 'vers', 'pref' with
// the 150-byte settings payload), 182 bytes, big-endian.
constexpr uint32_t kPreferencesSignature = IFFMakeID("PREF");
constexpr uint32_t kPreferencesVersion = 0x010000C1;  // and any later version is read
constexpr uint32_t kPreferencesBlockID = IFFMakeID("pref");
constexpr int32_t kPreferencesFileSize = 182;
extern const char kPreferencesFileName[];

extern const char kPreferencesWrongSignature[];
extern const char kPreferencesUnknownVersion[];

// The folder the portability library registered for preferences (empty before it is up).
void GetPreferencesFolder(FWFilePath& folder);
// That folder and the file's name.
void GetPreferencesFilePath(FWFilePath& path);

// Reads the kept settings into the state. Throws the stream's, the IFF blocks' or the file's
// own exception (FWException) and then leaves the state as it was: the whole file is
// checked before any setting changes.
void ReadPreferences(const FWFilePath& path, TranslationState& state);
// Writes through the safe writer, so that a failure (thrown) leaves the old file as it was.
void WritePreferences(const FWFilePath& path, const TranslationState& state);

// Start-up: reads the file when it exists, else writes it with the state's settings (the
// defaults). A file that cannot be read or written is reported in the framework's failure
// sentence and left as it is, and the state keeps what it had; start-up goes on. True when
// the file was read or written.
bool LoadPreferences(TranslationState& state);
bool LoadPreferences(const FWFilePath& path, TranslationState& state);

// Rewrites the file (after the Preferences dialog was accepted); a failure is reported in
// the framework's sentence. True when it was written.
bool SavePreferences(const TranslationState& state);
bool SavePreferences(const FWFilePath& path, const TranslationState& state);

#endif
