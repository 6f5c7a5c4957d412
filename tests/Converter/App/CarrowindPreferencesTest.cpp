// The preferences file: the default file byte for byte beside the program, reading it back,
// the checks of its three blocks, damaged and foreign files (reported, left alone, the
// defaults kept), the memory floor, flags, and a folder that cannot be written.

#include "CarrowindPreferences.h"

#include "EventTestSupport.h"
#include "HexBytes.h"
#include "TestFiles.h"
#include "TestFolders.h"

#include "FS_Package.h"
#include "FWFilePath.h"
#include "SettingsPayload.h"
#include "Translation.h"
#include "TranslationReporting.h"
#include "TranslationState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The defaults, field by field as the file keeps them.
const char kDefaultFile[] =
    "73677472 00000004 50524546"  // 'sgtr' 4 'PREF'
    "76657273 00000004 010000C1"  // 'vers' 4
    "70726566 00000096"           // 'pref' 150
    "0000000000000000 0000000000000000 4044000000000000 3FB999999999999A 3FB999999999999A"
    "00 01 01 00 00 00 01 00 01 01 00 00 01"  // the import flags, 40-52
    "00000004 00000004 00 01 01 0000000000000000 3FF0000000000000"  // 53-79
    "01 0000 0002 00000028 00 00 00000020 00000020 3F847AE147AE147B"  // 80-106
    "00000004 00 00 00 01 01 01 00 00 01 0000 0001 0004"  // 107-125
    "20 20 20  20 58 20  20 59 20  20 11 20  4F 11 10"  // the keys, 126-140
    "01 00000000 0F000000";  // 141-149

// The payload follows two complete 12-byte blocks (name, length, four bytes of data) and the
// 8-byte head of the third: 12 + 12 + 8 = 32. With 150 bytes of payload the file comes to 182.
constexpr size_t kPayloadAt = 32;

// Compares the two states through their encoded payloads, so a field that the encoding leaves out,
// such as exportType, can differ without being noticed here.
bool SameSettings(const TranslationState& a, const TranslationState& b)
{
    uint8_t first[kSettingsPayloadSize];
    uint8_t second[kSettingsPayloadSize];
    EncodeSettingsPayload(a, first);
    EncodeSettingsPayload(b, second);
    return std::memcmp(first, second, sizeof first) == 0;
}

// Builds the complete sentence, final full stop included, for comparisons that must match exactly.
// Where the reason text is not fixed, the tests compare just the opening words.
std::string ReadSentence(const char* reason)
{
    return std::string("Could not read the preferences file \"CarrowindPrefs.prf\" because ") + reason + ".";
}

// Gives each test two freshly initialised states and an emptied folder with no preferences file in
// it yet. fState is the one that files are loaded into; fDefaults serves as an untouched second
// state to read back into.
class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearAborted();
        ASSERT_TRUE(InitTranslation(&fState, false));
        ASSERT_TRUE(InitTranslation(&fDefaults, false));
        fFolder = WorkingFolder() + "prefs\\";
        RemoveTree(fFolder);
        CreateDirectoryA(fFolder.c_str(), nullptr);
        fPath = fFolder + kPreferencesFileName;
    }
    void TearDown() override
    {
        RemoveTree(fFolder);
        FreeTranslation(&fDefaults);
        FreeTranslation(&fState);
    }

    FWFilePath Path() const { return FWFilePath(fPath.c_str()); }
    // Loads a file of these bytes; answers what was reported.
    std::vector<std::string> LoadFile(const std::string& bytes)
    {
        // Replaces whatever an earlier call left at fPath, so a test can call this in a loop. The
        // presenter is not passed to the load, so it has to exist before it; being local, it holds
        // the messages of this one load. The load's own result is dropped: callers judge by the
        // texts and by fState.
        WriteWholeFile(fPath, bytes);
        EventTest::RecordingPresenter messages;
        LoadPreferences(Path(), *fState);
        return messages.fTexts;
    }
    // The offset counts from the start of the payload, 0 to 149, as in the table of defaults:
    // offset 40 changes byte 72 of the file.
    static std::string WithPayloadByte(size_t offset, uint8_t value)
    {
        std::string bytes = FromHex(kDefaultFile);
        bytes[kPayloadAt + offset] = char(value);
        return bytes;
    }

    TranslationState* fState = nullptr;
    TranslationState* fDefaults = nullptr;
    std::string fFolder;
    std::string fPath;
};

}  // namespace

TEST_F(PreferencesFileTest, TheFirstStartWritesTheDefaultsBesideTheProgram)
{
    // The package has to stay up for the path lookup and both loads below, which find the file by
    // themselves; CleanUp therefore comes last.
    Quarrix::FS_Package::Init();
    FWFilePath path;
    GetPreferencesFilePath(path);
    const std::string text = path.CStr();
    const std::string tail = "\\Preferences\\CarrowindPrefs.prf";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // This path lies outside the fixture's folder, so TearDown does not clear it. A file left by
    // an earlier run would be read instead of created, hence the deletion here and again at the
    // end.
    DeleteFileA(text.c_str());

    EventTest::RecordingPresenter messages;
    EXPECT_TRUE(LoadPreferences(*fState));
    const std::string written = ReadWholeFile(text);
    EXPECT_EQ(written.size(), size_t(kPreferencesFileSize));
    EXPECT_EQ(written, FromHex(kDefaultFile));
    EXPECT_TRUE(messages.fTexts.empty());

    // The next start reads it.
    fState->memorySize = 0x02000000;
    // 0x02000000 is above the memory floor and differs from the stored 0x0F000000, so the value
    // checked next can have come from the file alone.
    EXPECT_TRUE(LoadPreferences(*fState));
    EXPECT_EQ(fState->memorySize, 0x0F000000);
    DeleteFileA(text.c_str());
    Quarrix::FS_Package::CleanUp();
}

TEST_F(PreferencesFileTest, WrittenSettingsComeBackAndLaterVersionsAreRead)
{
    fState->smoothingAngle = 12.5;
    fState->dxfFaceMode = 2;
    fState->dxfPrecision = 7;
    fState->keyBindings.keys[4] = 112;
    fState->keyBindings.extraKeyMask = 0x3FF;
    fState->memorySize = 0x7FFFFFFF;
    ASSERT_TRUE(SavePreferences(Path(), *fState));
    EXPECT_EQ(ReadWholeFile(fPath).size(), size_t(kPreferencesFileSize));
    // fDefaults still holds the default values, so it can equal fState afterwards only if the
    // changed settings went through the file.
    ReadPreferences(Path(), *fDefaults);
    EXPECT_TRUE(SameSettings(*fDefaults, *fState));

    // Settings that the file does not keep are left alone.
    std::string later = ReadWholeFile(fPath);
    // The version occupies bytes 20 to 23, high byte first, so changing the last one turns
    // 010000C1 into 010000C2, one version later.
    later[23] = char(0xC2);
    fState->exportType = 9;
    fState->chosenImportType = 4;
    EXPECT_TRUE(LoadFile(later).empty());
    EXPECT_EQ(fState->exportType, 9);
    EXPECT_EQ(fState->chosenImportType, 4);
    EXPECT_EQ(fState->dxfFaceMode, 2);
}

TEST_F(PreferencesFileTest, DamagedOrForeignFilesAreReportedLeftAloneAndTheDefaultsKept)
{
    const std::string good = FromHex(kDefaultFile);
    // Overwrites bytes in a copy of the good file without changing its length. The offsets used
    // are 0, 4 and 8 for the first block's name, length and data, 20 for the version, and 24 and
    // 28 for the third block's name and length.
    auto patched = [&good](size_t at, const char* hex) {
        std::string bytes = good;
        const std::string patch = FromHex(hex);
        bytes.replace(at, patch.size(), patch);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        // Null where the wording of the reason is left open; then just the start of the sentence
        // is checked.
        const char* reason;
    } const cases[] = {
        {"another signature", patched(8, "54455854"), kPreferencesWrongSignature},
        {"an older version", patched(20, "010000C0"), kPreferencesUnknownVersion},
        {"version 0", patched(20, "00000000"), kPreferencesUnknownVersion},
        {"a form first", patched(0, "464F524D"), "an unexpected IFF type was encountered"},
        {"a signature of 8 bytes", patched(4, "00000008"), "a IFF block size mismatch occurred"},
        {"another third block", patched(24, "50524546"), "an unexpected IFF type was encountered"},
        {"a pref block of 149 bytes", patched(28, "00000095"), "a IFF block size mismatch occurred"},
        {"a pref block of 151 bytes", patched(28, "00000097") + "X", "a IFF block size mismatch occurred"},
        {"an empty file", std::string(), nullptr},
        {"a text file", std::string("memorySize=1000\r\n"), nullptr},
    };
    // Every setting away from its default, so that any change would show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDefaultSettings(fState, false);
        // Reading the good payload or resetting to the defaults would both put 0x0F000000 here, so
        // this value reveals either one.
        fState->memorySize = 0x03000000;
        TranslationState before = *fState;
        const std::vector<std::string> texts = LoadFile(c.bytes);
        ASSERT_EQ(texts.size(), 1u);
        if (c.reason)
            EXPECT_EQ(texts[0], ReadSentence(c.reason));
        else
            EXPECT_EQ(texts[0].find("Could not read the preferences file \"CarrowindPrefs.prf\" because "), 0u)
                << texts[0];
        EXPECT_TRUE(SameSettings(*fState, before));
        // A missing file is created with the defaults, but one that exists and cannot be read must
        // not be overwritten by them.
        EXPECT_EQ(ReadWholeFile(fPath), c.bytes) << "the file stays as it was";
    }
}

TEST_F(PreferencesFileTest, EveryTruncationAndEveryByteFlipIsReportedOrRead)
{
    const std::string good = FromHex(kDefaultFile);
    // Stops one short of the full 182 bytes, since the complete file is valid. Length 0 is the
    // empty file.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        fState->memorySize = 0x03000000;
        const std::vector<std::string> texts = LoadFile(good.substr(0, length));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].find("Could not read the preferences file"), 0u) << texts[0];
        EXPECT_EQ(fState->memorySize, 0x03000000);
    }
    for (size_t at = 0; at < good.size(); ++at) {
        SCOPED_TRACE(at);
        std::string flipped = good;
        // Inverting all eight bits guarantees that the byte changes, whatever its value was.
        flipped[at] = char(~flipped[at]);
        // An earlier round may have read a flipped payload into fState, so each round starts again
        // from known settings.
        SetDefaultSettings(fState, false);
        fState->memorySize = 0x03000000;
        const std::vector<std::string> texts = LoadFile(flipped);
        // Flipping byte 20, 21 or 22 gives FE0000C1, 01FF00C1 or 0100FFC1, all later than 010000C1
        // when compared unsigned, so the file is accepted. Flipping byte 23 gives 0100003E, an
        // older version, which is refused.
        if (at < kPayloadAt && (at < 20 || at > 22)) {
            EXPECT_EQ(texts.size(), 1u) << "every header byte but the version's high bytes counts";
            EXPECT_EQ(fState->memorySize, 0x03000000);
        } else {
            // A later version or any payload value is read; the file's rules still hold.
            EXPECT_TRUE(texts.empty());
            // Flipping payload byte 146 turns 0F000000 into F0000000, negative as a signed number,
            // and the load must raise it to the minimum.
            EXPECT_GE(fState->memorySize, kMinimumMemorySize);
        }
    }
}

TEST_F(PreferencesFileTest, TheMemorySizeHasAFloorAndFlagsReadAsTrueWhenNotZero)
{
    // The floor is 0x01400000, tested one below, exactly at and one above. FFFFFFFB has to be
    // taken as signed: as an unsigned number it would pass the floor.
    struct Case {
        const char* stored;
        int32_t read;
    } const sizes[] = {
        {"000F4240", 0x01400000},  // 1000000
        {"013FFFFF", 0x01400000},
        {"01400000", 0x01400000},
        {"01400001", 0x01400001},
        {"FFFFFFFB", 0x01400000},  // -5
        {"7FFFFFFF", 0x7FFFFFFF},
    };
    for (const Case& c : sizes) {
        std::string bytes = FromHex(kDefaultFile);
        // The memory size is the last four bytes of the payload, 146 to 149, which are bytes 178
        // to 181 of the file.
        bytes.replace(kPayloadAt + 146, 4, FromHex(c.stored));
        EXPECT_TRUE(LoadFile(bytes).empty()) << c.stored;
        EXPECT_EQ(fState->memorySize, c.read) << c.stored;
    }

    // singleGroup (offset 40) and the use-built-in flag (141) stored as 2.
    std::string bytes = WithPayloadByte(40, 2);
    bytes[kPayloadAt + 141] = 2;
    EXPECT_TRUE(LoadFile(bytes).empty());
    EXPECT_EQ(fState->singleGroup, 1);
    EXPECT_EQ(fState->keyBindings.useBuiltInKeys, 1);
    // The 2 became 1 when it was read, so saving writes 1 and the odd value does not survive a
    // load and a save.
    ASSERT_TRUE(SavePreferences(Path(), *fState));
    const std::string written = ReadWholeFile(fPath);
    ASSERT_EQ(written.size(), size_t(kPreferencesFileSize));
    EXPECT_EQ(written[kPayloadAt + 40], 1);
    EXPECT_EQ(written[kPayloadAt + 141], 1);
}

TEST_F(PreferencesFileTest, AFolderThatCannotBeWrittenIsReportedAndStartUpGoesOn)
{
    // A file where the folder should be: nothing can be created in it.
    const std::string blocked = fFolder + "Preferences";
    WriteWholeFile(blocked, "not a folder");
    const FWFilePath path((blocked + "\\" + kPreferencesFileName).c_str());
    EventTest::RecordingPresenter messages;
    fState->memorySize = 0x03000000;
    TranslationState before = *fState;
    // No preferences file can be found under this path, so the load goes on to write the defaults,
    // and that fails. Hence the false result and a single message about writing, not reading,
    // while the settings in memory stay as they were.
    EXPECT_FALSE(LoadPreferences(path, *fState));
    ASSERT_EQ(messages.fTexts.size(), 1u);
    EXPECT_EQ(messages.fTexts[0].find("Could not write the preferences file \"CarrowindPrefs.prf\" because "), 0u)
        << messages.fTexts[0];
    EXPECT_TRUE(SameSettings(*fState, before));
    EXPECT_EQ(ReadWholeFile(blocked), "not a folder");
}
