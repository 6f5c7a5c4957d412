/*
 * Keeps the translation settings in one preferences file, laid out as a signature, a version and a
 * single block of fixed size. Loading finds the path, creates the file from the current settings
 * if there is none, and otherwise reads and checks it. The read and write functions throw on
 * failure. The load and save functions around them turn an FWException into a report to the user
 * and a false result, so start-up can go on with the settings it already has.
 */
#include "CarrowindPreferences.h"

#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FWException.h"
#include "FWFilePath.h"
#include "FWFileStream.h"
#include "FWReporting.h"
#include "FWSafeFileWriter.h"
#include "FWStream.h"
#include "IFFExceptions.h"
#include "IFFTypedBlocks.h"
#include "SettingsPayload.h"
#include "TranslationState.h"

const char kPreferencesFileName[] = "CarrowindPrefs.prf";
const char kPreferencesWrongSignature[] = "the signature of the preferences file was wrong";
const char kPreferencesUnknownVersion[] = "the version of the preferences file was unknown";

namespace {

constexpr int32_t kBigEndian = 0;
constexpr int32_t kReadAccess = 0;
const char kReadAction[] = "read the preferences file \"CarrowindPrefs.prf\"";
const char kWriteAction[] = "write the preferences file \"CarrowindPrefs.prf\"";

}  // namespace

void GetPreferencesFolder(FWFilePath& folder)
{
    // The registry is asked for a locator only if it exists. Without it the folder is set empty,
    // and GetPreferencesFilePath still appends the file name.
    if (!Quarrix::FS_LocatorRegistry::Exists()) {
        folder.Set("");
        return;
    }
    Quarrix::FS_Locator locator;
    Quarrix::FS_LocatorRegistry::GetLocator(Quarrix::kFS_PreferencesDirectoryID, locator);
    Quarrix::FS_LocatorToPath(locator, folder, true);
}

void GetPreferencesFilePath(FWFilePath& path)
{
    GetPreferencesFolder(path);
    path.Append(kPreferencesFileName);
}

void ReadPreferences(const FWFilePath& path, TranslationState& state)
{
    FWFileStream stream(kReadAccess, kBigEndian, path);
    IFFDispatcher dispatcher;
    uint32_t signature = 0;
    IFFReadSignature(stream, dispatcher, signature);
    if (signature != kPreferencesSignature)
        throw FWException(kPreferencesWrongSignature);
    uint32_t version = 0;
    IFFReadVersion(stream, dispatcher, version);
    // Only versions below the current one are refused here. A higher one goes on, but must still
    // match the block's id and exact size.
    if (version < kPreferencesVersion)
        throw FWException(kPreferencesUnknownVersion);
    uint32_t id = 0;
    uint32_t size = 0;
    dispatcher.BeginReadBlock(stream, id, size);
    if (id != kPreferencesBlockID)
        throw IFFUnexpectedIFF();
    // A block of another size is refused before its bytes are taken for settings.
    if (size != uint32_t(kSettingsPayloadSize))
        throw IFFUnexpectedSize();
    // The settings change only once the whole file has been found sound.
    TranslationState read = state;
    // Reading into a copy of the current settings means that a field the payload does not set
    // keeps its present value.
    ReadSettingsPayload(stream, read);
    dispatcher.EndReadBlock(stream, id, size);
    state = read;
}

void WritePreferences(const FWFilePath& path, const TranslationState& state)
{
    FWSafeFileWriter writer(kBigEndian, path, 0);
    FWStream& stream = *writer.GetStream();
    IFFDispatcher dispatcher;
    IFFWriteSignature(stream, dispatcher, kPreferencesSignature);
    IFFWriteVersion(stream, dispatcher, kPreferencesVersion);
    dispatcher.BeginWriteBlock(stream, kPreferencesBlockID);
    WriteSettingsPayload(stream, state);
    dispatcher.EndWriteBlock(stream, kPreferencesBlockID);
    // Reached only when every write before it succeeded, since an exception leaves the function
    // with the writer uncommitted.
    writer.Commit();
}

bool LoadPreferences(TranslationState& state)
{
    FWFilePath path;
    GetPreferencesFilePath(path);
    return LoadPreferences(path, state);
}

bool LoadPreferences(const FWFilePath& path, TranslationState& state)
{
    // With no file yet, the settings in memory are written out unchanged, so true here means
    // saved, not read.
    if (!path.Exists())
        return SavePreferences(path, state);
    try {
        ReadPreferences(path, state);
        return true;
    } catch (FWException& failure) {
        // ReadPreferences assigns the state as its last step, so after a failure the caller still
        // holds its earlier settings.
        FWReportException(failure, kReadAction);
        return false;
    }
}

bool SavePreferences(const TranslationState& state)
{
    FWFilePath path;
    GetPreferencesFilePath(path);
    return SavePreferences(path, state);
}

bool SavePreferences(const FWFilePath& path, const TranslationState& state)
{
    try {
        WritePreferences(path, state);
        return true;
    } catch (FWException& failure) {
        FWReportException(failure, kWriteAction);
        return false;
    }
}
