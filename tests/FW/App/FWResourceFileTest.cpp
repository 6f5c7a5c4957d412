/*
 * Opens resource files, some built byte by byte or from a list of resources and some made by the
 * resource compiler, and checks what the resource calls answer. The calls share a table of ten
 * slots whose numbers are the file references, a current file, and two error codes, FWResError and
 * FWMemError. Tests count on an empty table at the start, since the first open is expected to
 * answer 1. A lookup may search all slots, only the current file, or only the lowest open slot,
 * and much of the code pins down which one applies and in what order. The rest covers how long
 * handles live, which code each kind of failure leaves, and where the two container formats keep
 * the fork.
 */
#include "ResourceFileFixture.h"

#include "HandMadeResources.h"
#include "FWMacBinary2Rec.h"
#include "HexBytes.h"

#include <functional>

namespace {

using HandMade::Named;
using HandMade::Unnamed;

// A fork written out byte by byte: 'TEXT' 128 "Greeting" = "Hi", 'TEXT' 129 (unnamed,
// preload) = "!".
const char kLiteralFork[] =
    "00000010 0000001B 0000000B 00000047"   // data at 16, map at 27, 11 and 71 bytes
    "00000002 4869  00000001 21"            // "Hi", "!"
    "00000000 00000000 00000000 00000000"   // map: the header copy (reserved)
    "00000000 0000 0000"                    // next map, file reference, attributes
    "001C 003E"                             // type list at 28, names at 62
    "0000 54455854 0001 000A"               // one type: 'TEXT', two resources, refs at 10
    "0080 0000 00 000000 00000000"          // 128, name at 0, data at 0
    "0081 FFFF 04 000006 00000000"          // 129, no name, preload, data at 6
    "08 4772656574696E67";                  // "Greeting"

// With no data fork, the resource fork follows the 128-byte header at once. Its length, 0x62, is
// 98: 16 bytes of fork header, 11 of data and 71 of map. The name length at 1 and the type and
// creator at 65 make the header pass for a real one.
std::string LiteralMacBinary()
{
    std::string header(128, '\0');
    header[1] = 4;
    header.replace(2, 4, "test");
    header.replace(65, 8, "rsrc????");
    header.replace(87, 4, FromHex("00000062"));
    return header + FromHex(kLiteralFork);
}

// The fixed header takes 26 bytes, entry count included, and the single descriptor 12, so the fork
// starts at 38, which is the 0x26 in the descriptor. Entry id 2 is the resource fork, 98 bytes
// long as in the MacBinary form.
std::string LiteralAppleSingle()
{
    return FromHex("00051600 00020000 00000000 00000000 00000000 00000000"
                   "0001 00000002 00000026 00000062") +
           FromHex(kLiteralFork);
}

class ResourceFileReadTest : public ResourceFileTest {};

TEST_F(ResourceFileReadTest, AFileMadeByHandIsReadInBothForms)
{
    for (const std::string& file : {LiteralMacBinary(), LiteralAppleSingle()}) {
        int16_t ref = FWResOpenResFileCPath(Put("literal.rsrc", file).c_str());
        ASSERT_EQ(ref, 1);
        EXPECT_EQ(FWResError(), 0);
        EXPECT_EQ(FWResCurResFile(), 1);
        EXPECT_EQ(FWResCount1Types(), 1);
        EXPECT_EQ(FWResCount1Resources(kTEXT), 2);
        FWHandle hi = FWResGetResource(kTEXT, 128);
        EXPECT_EQ(Contents(hi), "Hi");
        EXPECT_EQ(Contents(FWResGetResource(kTEXT, 129)), "!");
        // Lookup by name answers the very handle that lookup by id loaded, not a second copy.
        EXPECT_EQ(FWResGetNamedResource(kTEXT, PText("Greeting").Get()), hi);
        int16_t id = 0;
        uint32_t type = 0;
        unsigned char name[256] = {};
        FWResGetResInfo(hi, &id, &type, name);
        EXPECT_EQ(id, 128);
        EXPECT_EQ(type, kTEXT);
        EXPECT_EQ(PToString(name), "Greeting");
        // Closing frees slot 1, so the second form is also expected at reference 1.
        EXPECT_EQ(FWResCloseResFile(ref), ref);
    }
}

TEST_F(ResourceFileReadTest, TheCompilersTwoFormsHoldTheSameResources)
{
    int16_t macBinary = FWResOpenResFileCPath(kSampleFile);
    int16_t appleSingle = FWResOpenResFileCPath(kSampleSingleFile);
    ASSERT_EQ(macBinary, 1);
    ASSERT_EQ(appleSingle, 2);
    for (uint32_t type : {kSTRList, kTEXT, kPICT}) {
        // The Get1 and Count1 calls look only in the current file, so it has to be switched before
        // each side of the comparison.
        FWResUseResFile(macBinary);
        const int16_t count = FWResCount1Resources(type);
        FWResUseResFile(appleSingle);
        ASSERT_EQ(FWResCount1Resources(type), count);
        for (int16_t i = 1; i <= count; ++i) {
            FWResUseResFile(macBinary);
            FWHandle a = FWResGet1IndResource(type, i);
            FWResUseResFile(appleSingle);
            FWHandle b = FWResGet1IndResource(type, i);
            ASSERT_NE(a, nullptr);
            // The same resource in two open files gives two handles, each loaded from its own
            // file; only the contents agree.
            EXPECT_NE(a, b);
            EXPECT_EQ(Contents(a), Contents(b));
        }
    }
    EXPECT_EQ(Contents(FWResGetResource(kPICT, 1000)), FromHex("0002 0002 11223344"));
    // Resource ids are signed, and negative ones are found like the others.
    EXPECT_EQ(Contents(FWResGetResource(kTEXT, -3)), "minus three");
}

TEST_F(ResourceFileReadTest, MapOrderIsSourceOrderAndTypesAreIndexed)
{
    ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 1);
    EXPECT_EQ(FWResCount1Types(), 3);
    const uint32_t expected[] = {kSTRList, kTEXT, kPICT};
    for (int16_t i = 1; i <= 3; ++i) {
        uint32_t type = 0;
        FWResGet1IndType(&type, i);
        EXPECT_EQ(type, expected[i - 1]) << i;
    }
    // Set to 1 beforehand, so the 0 read back must have been written by the call. Indexes run from
    // 1 to 3 here, and both 0 and 4 are out of range.
    uint32_t type = 1;
    FWResGet1IndType(&type, 4);
    EXPECT_EQ(type, 0u);
    type = 1;
    FWResGet1IndType(&type, 0);
    EXPECT_EQ(type, 0u);

    // The order of the map, not sorted by id: -3 comes last because it was written last.
    const int16_t ids[] = {1, 2, -3};
    for (int16_t i = 1; i <= 3; ++i) {
        int16_t id = 0;
        FWResGetResInfo(FWResGet1IndResource(kTEXT, i), &id, nullptr, nullptr);
        EXPECT_EQ(id, ids[i - 1]);
    }
    EXPECT_EQ(FWResGet1IndResource(kTEXT, 4), nullptr);
    EXPECT_EQ(FWResGet1IndResource(kTEXT, 0), nullptr);
    EXPECT_EQ(FWResGet1IndResource(FWResMakeType("NONE"), 1), nullptr);
}

// Ten files, each with 'SLOT' 1 telling its number and 'ONLY' n found in file n alone.
class ResourceFileSlotTest : public ResourceFileTest {
protected:
    // SlotFile(7) writes slot7.rsrc with 'SLOT' 1 and 'ONLY' 7, both holding "file 7". The
    // contents of 'SLOT' 1 therefore tell which file a search reached first.
    std::string SlotFile(int n)
    {
        std::string tag = "file " + std::to_string(n);
        return Put("slot" + std::to_string(n) + ".rsrc",
                   HandMade::MacBinary(HandMade::Fork({
                       Unnamed(FWResMakeType("SLOT"), 1, tag),
                       Unnamed(FWResMakeType("ONLY"), int16_t(n), tag),
                   })));
    }
};

TEST_F(ResourceFileSlotTest, ReferencesRunFrom1To10AndAnEleventhOpenFails)
{
    for (int16_t n = 1; n <= 10; ++n) {
        EXPECT_EQ(FWResOpenResFileCPath(SlotFile(n).c_str()), n);
        EXPECT_EQ(FWResCurResFile(), n);
    }
    // Makes a file other than the last one opened current, so the check below can tell whether the
    // failed open moved it.
    FWResUseResFile(4);
    FWSetMemError(0);
    EXPECT_EQ(FWResOpenResFileCPath(SlotFile(11).c_str()), 0);
    // A full table is reported as a memory error, while the resource error stays 0.
    EXPECT_EQ(FWMemError(), kFWMemFullErr);
    EXPECT_EQ(FWResError(), 0);
    EXPECT_EQ(FWResCurResFile(), 4);  // a failed open leaves the current file alone
    // Every file still serves.
    for (int16_t n = 1; n <= 10; ++n)
        EXPECT_EQ(Contents(FWResGetResource(FWResMakeType("ONLY"), n)), "file " + std::to_string(n));

    // A freed slot is the next one taken.
    EXPECT_EQ(FWResCloseResFile(7), 7);
    // Slot 7 is the only free one, so the new file takes it in the middle of the table and not at
    // the end.
    EXPECT_EQ(FWResOpenResFileCPath(SlotFile(12).c_str()), 7);
}

TEST_F(ResourceFileSlotTest, GetResourceSearchesDownwardAndGetIndResourceUpward)
{
    for (int16_t n = 1; n <= 10; ++n)
        ASSERT_EQ(FWResOpenResFileCPath(SlotFile(n).c_str()), n);
    const uint32_t slot = FWResMakeType("SLOT");
    // Closing from the top makes n the highest open slot each time round, and that is the file
    // whose 'SLOT' 1 must be answered.
    for (int16_t n = 10; n >= 2; --n) {
        EXPECT_EQ(Contents(FWResGetResource(slot, 1)), "file " + std::to_string(n));
        FWResCloseResFile(n);
    }
    EXPECT_EQ(Contents(FWResGetResource(slot, 1)), "file 1");

    for (int16_t n = 2; n <= 10; ++n)
        ASSERT_EQ(FWResOpenResFileCPath(SlotFile(n).c_str()), n);
    // The indexed getter counts from slot 1 upward, the opposite way to GetResource, so index 1 is
    // file 1 although GetResource would answer file 10.
    for (int16_t i = 1; i <= 10; ++i)
        EXPECT_EQ(Contents(FWResGetIndResource(slot, i)), "file " + std::to_string(i));
    EXPECT_EQ(FWResGetIndResource(slot, 11), nullptr);
    EXPECT_EQ(FWResGetIndResource(slot, 0), nullptr);
    EXPECT_EQ(FWResCountResources(slot), 10);
    // Types are counted per file and not merged: ten files with 'SLOT' and 'ONLY' give 20.
    EXPECT_EQ(FWResCountTypes(), 20);
}

TEST_F(ResourceFileSlotTest, AFileReopenedIntoSlot1IsSearchedLast)
{
    for (int16_t n = 1; n <= 3; ++n)
        ASSERT_EQ(FWResOpenResFileCPath(SlotFile(n).c_str()), n);
    FWResCloseResFile(1);
    // The newest file lands in the freed slot 1. The search goes by slot number and not by order
    // of opening, so slots 3 and 2 still come before it.
    ASSERT_EQ(FWResOpenResFileCPath(SlotFile(9).c_str()), 1);
    EXPECT_EQ(Contents(FWResGetResource(FWResMakeType("SLOT"), 1)), "file 3");
    FWResCloseResFile(3);
    FWResCloseResFile(2);
    EXPECT_EQ(Contents(FWResGetResource(FWResMakeType("SLOT"), 1)), "file 9");
}

TEST_F(ResourceFileSlotTest, IndexedResourcesCountFileByFile)
{
    const uint32_t kind = FWResMakeType("KIND");
    std::string first = Put("first.rsrc", HandMade::MacBinary(HandMade::Fork({
        Unnamed(kind, 10, "a"), Unnamed(kind, 11, "b"), Unnamed(kind, 12, "c")})));
    std::string second = Put("second.rsrc", HandMade::MacBinary(HandMade::Fork({
        Unnamed(FWResMakeType("OTHR"), 1, "x"), Unnamed(kind, 20, "d"), Unnamed(kind, 21, "e")})));
    ASSERT_EQ(FWResOpenResFileCPath(first.c_str()), 1);
    ASSERT_EQ(FWResOpenResFileCPath(second.c_str()), 2);
    const char* const expected[] = {"a", "b", "c", "d", "e"};
    // The index runs on from file to file: 1 to 3 fall in the first file, 4 and 5 in the second,
    // where 'OTHR' is passed over.
    for (int16_t i = 1; i <= 5; ++i)
        EXPECT_EQ(Contents(FWResGetIndResource(kind, i)), expected[i - 1]) << i;
    EXPECT_EQ(FWResGetIndResource(kind, 6), nullptr);
    EXPECT_EQ(FWResCountResources(kind), 5);
    // 'KIND' counts once for each file that has it: one type in the first file plus two in the
    // second.
    EXPECT_EQ(FWResCountTypes(), 3);
    EXPECT_EQ(FWResCount1Types(), 2);  // the current file is the second
}

class ResourceFileLoadTest : public ResourceFileTest {};

TEST_F(ResourceFileLoadTest, ALoadedResourceIsTheSameHandleAndIsReadOnce)
{
    std::string path = Put("once.rsrc", LiteralMacBinary());
    ASSERT_EQ(FWResOpenResFileCPath(path.c_str()), 1);
    FWHandle first = FWResGetResource(kTEXT, 128);
    ASSERT_EQ(Contents(first), "Hi");
    // The bytes change on disk; the loaded handle is answered without reading again.
    Patch(path, 128 + 16 + 4, "Yo");
    // The bytes patched are the "Hi" itself, past the 128-byte container header, the 16-byte fork
    // header and the 4-byte length. None of these lookups may go back to the disk, whether by id,
    // by index or by name.
    EXPECT_EQ(FWResGetResource(kTEXT, 128), first);
    EXPECT_EQ(FWResGet1Resource(kTEXT, 128), first);
    EXPECT_EQ(FWResGetIndResource(kTEXT, 1), first);
    EXPECT_EQ(FWResGetNamedResource(kTEXT, PText("Greeting").Get()), first);
    EXPECT_EQ(Contents(first), "Hi");
    // Released, it is read again.
    FWResReleaseResource(first);
    // Releasing makes the next request read the file again, so the patch shows only now.
    EXPECT_EQ(Contents(FWResGetResource(kTEXT, 128)), "Yo");
}

TEST_F(ResourceFileLoadTest, PreloadedResourcesAreReadWhenTheFileOpens)
{
    std::string path = Put("preload.rsrc", LiteralMacBinary());
    ASSERT_EQ(FWResOpenResFileCPath(path.c_str()), 1);
    Patch(path, 128 + 16 + 4, "Yo");  // 128, not preloaded
    // The second resource's length starts 6 bytes into the data, after 4 + 2 bytes of the first,
    // so its single byte is at 10. It was loaded during the open, so the change on disk does not
    // reach it, while 128 is first read after the patch.
    Patch(path, 128 + 16 + 10, "?");  // 129, preloaded
    EXPECT_EQ(Contents(FWResGetResource(kTEXT, 128)), "Yo");
    EXPECT_EQ(Contents(FWResGetResource(kTEXT, 129)), "!");
}

TEST_F(ResourceFileLoadTest, ADetachedHandleBelongsToTheCaller)
{
    ASSERT_EQ(FWResOpenResFileCPath(Put("detach.rsrc", LiteralMacBinary()).c_str()), 1);
    FWHandle detached = FWResGetResource(kTEXT, 128);
    // Clears the memory error first, since detaching reports through that code.
    FWSetMemError(0);
    FWResDetachResource(detached);
    EXPECT_EQ(FWMemError(), 0);
    // A detached handle no longer stands for the resource, so asking again loads a second copy.
    FWHandle fresh = FWResGetResource(kTEXT, 128);
    EXPECT_NE(fresh, detached);
    FWResCloseResFile(1);  // disposes of `fresh` only
    EXPECT_EQ(Contents(detached), "Hi");
    // No open file knows the handle any more, hence the not-found code; disposing of it is now up
    // to the caller.
    FWResGetResInfo(detached, nullptr, nullptr, nullptr);
    EXPECT_EQ(FWResError(), kFWResNotFound);
    FWDisposeHandle(detached);
}

TEST_F(ResourceFileLoadTest, ResourcesBelow8MBLoadAndLargerOnesDoNot)
{
    ASSERT_EQ(FWResOpenResFileCPath(kLargeFile), 1);
    const uint32_t big = FWResMakeType("BIGR");
    FWHandle largest = FWResGetResource(big, 1);
    ASSERT_NE(largest, nullptr);
    // 0x7FFFFF is 8388607, one byte below 8 MB. Checking the bytes at index 0 and at the last
    // index, 0x7FFFFE, shows that it was loaded to its very end.
    EXPECT_EQ(FWGetHandleSize(largest), 0x7FFFFF);
    EXPECT_EQ(uint8_t((*largest)[0]), 0xA5);
    EXPECT_EQ(uint8_t((*largest)[0x7FFFFE]), 0xA5);
    EXPECT_EQ(FWResError(), 0);
    EXPECT_EQ(FWResGetResource(big, 2), nullptr);
    // The map does list resource 2, so the code is the not-loaded one and not the map error a
    // missing id would give.
    EXPECT_EQ(FWResError(), kFWResNotLoaded);
    FWResUseResFile(1);
    EXPECT_EQ(FWResGet1Resource(big, 2), nullptr);
    EXPECT_EQ(FWResError(), kFWResNotLoaded);
}

TEST_F(ResourceFileLoadTest, NamesAreComparedAsLengthPrefixedStrings)
{
    const uint32_t kind = FWResMakeType("NAME");
    std::string path = Put("names.rsrc", HandMade::MacBinary(HandMade::Fork({
        Unnamed(kind, 1, "unnamed"),
        Named(kind, 2, "", "empty name"),
        Named(kind, 3, "Ab", "Ab"),
        Named(kind, 4, "Abc", "Abc"),
        Named(kind, 5, "ab", "ab"),
        Named(kind, 6, "Ab", "second Ab"),
    })));
    ASSERT_EQ(FWResOpenResFileCPath(path.c_str()), 1);
    struct Case {
        const char* name;
        const char* expected;
    };
    // A match needs equal length and equal bytes, so "A" and "Abcd" miss although "Ab" and "Abc"
    // share their beginnings. The empty string finds resource 2, whose name is empty, and not
    // resource 1, which has no name.
    const Case cases[] = {
        {"Ab", "Ab"},    // the first of two equal names
        {"Abc", "Abc"},  // not the prefix "Ab"
        {"ab", "ab"},    // case matters
        {"", "empty name"},
        {"A", "<null>"},
        {"Abcd", "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Contents(FWResGetNamedResource(kind, PText(c.name).Get())), c.expected) << c.name;
    // Left by the last case, "Abcd", which finds nothing.
    EXPECT_EQ(FWResError(), kFWResMapError);

    // Starts with a length of 9, so the 0 read for the unnamed resource has to come from the call.
    unsigned char name[256] = {9, 'x'};
    FWResGetResInfo(FWResGetResource(kind, 1), nullptr, nullptr, name);
    EXPECT_EQ(name[0], 0);  // unnamed
    FWResGetResInfo(FWResGetResource(kind, 2), nullptr, nullptr, name);
    EXPECT_EQ(name[0], 0);  // the first name of the list, empty
    FWResGetResInfo(FWResGetResource(kind, 4), nullptr, nullptr, name);
    EXPECT_EQ(PToString(name), "Abc");
}

TEST_F(ResourceFileLoadTest, OnlyTheLowestOpenSlotIsSearchedByName)
{
    std::string other = Put("other.rsrc", HandMade::MacBinary(HandMade::Fork({
        Named(kTEXT, 5, "Elsewhere", "x")})));
    ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 1);
    // The second file is now the current one, yet "Greeting" is still looked up in slot 1: neither
    // the current file nor the highest slot decides a search by name.
    ASSERT_EQ(FWResOpenResFileCPath(other.c_str()), 2);
    EXPECT_EQ(Contents(FWResGetNamedResource(kTEXT, PText("Greeting").Get())), "Hello");
    EXPECT_EQ(FWResGetNamedResource(kTEXT, PText("Elsewhere").Get()), nullptr);
    EXPECT_EQ(FWResError(), kFWResMapError);
    // Slot 2 becomes the lowest open slot, and the name that was missed a moment ago is found.
    FWResCloseResFile(1);
    EXPECT_EQ(Contents(FWResGetNamedResource(kTEXT, PText("Elsewhere").Get())), "x");
}

class ResourceFileErrorTest : public ResourceFileTest {};

TEST_F(ResourceFileErrorTest, MissesSetTheTablesCodes)
{
    ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 1);
    const uint32_t none = FWResMakeType("NONE");
    struct Case {
        const char* what;
        std::function<void()> call;
        int16_t resError;
    };
    // A get that misses leaves the map error, but a count of 0 or a handle that no file holds
    // leaves the not-found code. A hit sets the code back to 0, even straight after a miss.
    const Case cases[] = {
        {"GetResource, no such type", [&] { EXPECT_EQ(FWResGetResource(none, 1), nullptr); },
         kFWResMapError},
        {"GetResource, no such id", [&] { EXPECT_EQ(FWResGetResource(kTEXT, 99), nullptr); },
         kFWResMapError},
        {"Get1Resource, no such id", [&] { EXPECT_EQ(FWResGet1Resource(kTEXT, 99), nullptr); },
         kFWResMapError},
        {"Get1Resource, found", [&] { EXPECT_NE(FWResGet1Resource(kTEXT, 1), nullptr); }, 0},
        {"GetResource, found after a miss",
         [&] {
             FWResGetResource(kTEXT, 99);
             EXPECT_NE(FWResGetResource(kTEXT, 1), nullptr);
         },
         0},
        {"GetNamedResource, no such type",
         [&] { EXPECT_EQ(FWResGetNamedResource(none, PText("Greeting").Get()), nullptr); },
         kFWResMapError},
        {"Count1Resources", [&] { EXPECT_EQ(FWResCount1Resources(none), 0); }, kFWResNotFound},
        {"CountResources", [&] { EXPECT_EQ(FWResCountResources(none), 0); }, kFWResNotFound},
        {"GetResInfo of a handle no file holds",
         [&] {
             FWHandle stranger = FWNewHandle(4);
             FWResGetResInfo(stranger, nullptr, nullptr, nullptr);
             FWDisposeHandle(stranger);
         },
         kFWResNotFound},
        {"GetResInfo of null", [&] { FWResGetResInfo(nullptr, nullptr, nullptr, nullptr); },
         kFWResNotFound},
    };
    // Every case starts from file 1 as the current one and a code of 0, so the code checked is the
    // one its own call left.
    for (const Case& c : cases) {
        FWResUseResFile(1);
        FWResGet1Resource(kTEXT, 1);  // sets the code to 0
        c.call();
        EXPECT_EQ(FWResError(), c.resError) << c.what;
    }
    // The indexed getters tell a miss only by null.
    FWResGet1Resource(kTEXT, 1);
    // The code was 0 before these two misses and stays 0, unlike after a miss by id or name, so a
    // caller has to test the handle.
    EXPECT_EQ(FWResGetIndResource(none, 1), nullptr);
    EXPECT_EQ(FWResGet1IndResource(kTEXT, 9), nullptr);
    EXPECT_EQ(FWResError(), 0);
}

TEST_F(ResourceFileErrorTest, WithoutACurrentFileTheCurrentFileCallsFindNothing)
{
    ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 1);
    // Slot 5 is valid but empty; 0, 11 and -3 lie outside the table. The number is stored and
    // answered as given in all four cases, and only the calls that need the current file report
    // that there is none.
    for (int16_t current : {int16_t(5), int16_t(0), int16_t(11), int16_t(-3)}) {
        FWResUseResFile(current);
        EXPECT_EQ(FWResCurResFile(), current);
        // Without a current file the type count is -1, while the resource count further down is 0.
        EXPECT_EQ(FWResCount1Types(), -1);
        EXPECT_EQ(FWResError(), kFWResNoCurrentFile);
        FWResGet1Resource(kTEXT, 1);
        EXPECT_EQ(FWResError(), kFWResNoCurrentFile);
        uint32_t type = 7;
        FWResGet1IndType(&type, 1);
        EXPECT_EQ(type, 0u);
        EXPECT_EQ(FWResCount1Resources(kTEXT), 0);
        EXPECT_EQ(FWResGet1IndResource(kTEXT, 1), nullptr);
        EXPECT_EQ(FWResError(), kFWResNoCurrentFile);
    }
    // The other calls do not need one.
    EXPECT_EQ(Contents(FWResGetResource(kTEXT, 1)), "Hello");
    // Closing the current file leaves no current file.
    FWResUseResFile(1);
    FWResCloseResFile(1);
    // The number stays at 1 after the close although slot 1 is empty, so CurResFile alone does not
    // tell whether a file is open there.
    EXPECT_EQ(FWResCurResFile(), 1);
    EXPECT_EQ(FWResCount1Types(), -1);
    EXPECT_EQ(FWResError(), kFWResNoCurrentFile);
}

TEST_F(ResourceFileErrorTest, ClosingAnswersTheReference)
{
    EXPECT_EQ(FWResCloseResFile(0), 0);
    // A reference outside 1 to 10 comes straight back, while one inside the range whose slot is
    // empty answers 0.
    EXPECT_EQ(FWResCloseResFile(11), 11);
    EXPECT_EQ(FWResCloseResFile(-2), -2);
    EXPECT_EQ(FWResCloseResFile(3), 0);  // empty slot
    ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 1);
    ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 2);
    FWResUseResFile(2);
    EXPECT_EQ(FWResCloseResFile(1), 1);
    // Closing a file that is not the current one leaves the current one in place.
    EXPECT_EQ(FWResCurResFile(), 2);
    EXPECT_EQ(FWResCloseResFile(1), 0);
}

TEST_F(ResourceFileErrorTest, DetachingAHandleNoFileHoldsIsAMemoryError)
{
    ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 1);
    FWHandle stranger = FWNewHandle(1);
    FWResDetachResource(stranger);
    // The code is the same not-found one as elsewhere, but it arrives through FWMemError and not
    // through FWResError.
    EXPECT_EQ(FWMemError(), kFWResNotFound);
    FWDisposeHandle(stranger);
}

TEST_F(ResourceFileErrorTest, FilesThatAreNotResourceFilesGiveZero)
{
    struct Case {
        const char* what;
        std::string content;
    };
    // The last argument gives the header a name length of 64, one more than the 63 characters
    // MacBinary allows, so the file is not taken for MacBinary at all.
    std::string badName = HandMade::MacBinary(HandMade::Fork({}), 0, 0, 64);
    // None of these is recognised as a container, so the error stays 0. The map error is kept for
    // files that are recognised but damaged. The last one is a complete 26-byte AppleSingle header
    // whose entry count is 0.
    const Case cases[] = {
        {"text", "just some text, not a resource file\n"},
        {"empty", ""},
        {"short", std::string(100, '\0')},
        {"a MacBinary name of 64 characters", badName},
        {"AppleSingle without entries", FromHex("00051600 00020000") + std::string(16, '\0') +
                                            std::string(2, '\0')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FWResOpenResFileCPath(Put("plain.bin", c.content).c_str()), 0) << c.what;
        EXPECT_EQ(FWResError(), 0) << c.what;
    }
    EXPECT_EQ(FWResOpenResFileCPath((fDir + "/missing.rsrc").c_str()), 0);
    EXPECT_EQ(FWResOpenResFileCPath(fDir.c_str()), 0);  // a folder
    EXPECT_EQ(FWResOpenResFileCPath(nullptr), 0);
    EXPECT_EQ(FWResOpenResFilePath(nullptr), 0);
}

TEST_F(ResourceFileErrorTest, AFailedAllocationFailsTheOpenWithMemoryFull)
{
    // The open allocates its record, the map, the type table and the references, then the
    // preloaded resource's handle.
    int16_t ref = 0;
    int32_t failAfter = 0;
    // Each round lets one more allocation succeed. With 0 to 3 the open itself fails; with 4 its
    // four own allocations succeed and only the fifth, for the preloaded resource, fails.
    for (; failAfter < 10 && ref == 0; ++failAfter) {
        FWSetMemError(0);
        FWSetAllocationFailureAfter(failAfter);
        ref = FWResOpenResFileCPath(Put("alloc.rsrc", LiteralMacBinary()).c_str());
        if (ref == 0) {
            EXPECT_EQ(FWMemError(), kFWMemFullErr) << failAfter;
            EXPECT_EQ(FWResError(), 0) << failAfter;
        }
    }
    FWSetAllocationFailureAfter(-1);
    ASSERT_EQ(ref, 1);
    // The counter goes up once more after the round that opened the file, so it ends at 5 and one
    // has to be taken off.
    EXPECT_EQ(failAfter - 1, 4);
    // The preload failed, but the file serves: the resource loads on request.
    EXPECT_EQ(FWMemError(), kFWMemFullErr);
    EXPECT_EQ(Contents(FWResGetResource(kTEXT, 129)), "!");
    // And a load that cannot allocate is not loaded.
    FWSetAllocationFailureAfter(0);
    // With 0 the very next allocation fails, here the one for the handle of 128.
    EXPECT_EQ(FWResGetResource(kTEXT, 128), nullptr);
    EXPECT_EQ(FWResError(), kFWResNotLoaded);
    EXPECT_EQ(FWMemError(), kFWMemFullErr);
    FWSetAllocationFailureAfter(-1);
    // The failure is not remembered: once allocations work again, the same request loads the
    // resource.
    EXPECT_EQ(Contents(FWResGetResource(kTEXT, 128)), "Hi");
}

class ResourceFileFormTest : public ResourceFileTest {};

TEST_F(ResourceFileFormTest, MacBinaryForksFollowThePaddedDataForkAndSecondaryHeader)
{
    struct Case {
        uint32_t dataFork;
        uint16_t secondary;
    };
    // Both parts are rounded up to a multiple of 128: a data fork of 1 takes 128 bytes and one of
    // 129 takes 256. In the last case 300 becomes 384 and 200 becomes 256, so the resource fork
    // starts at 128 + 256 + 384 = 768. The exact multiple, 128, must not gain another block.
    const Case cases[] = {{0, 0}, {1, 0}, {128, 0}, {129, 0}, {0, 1}, {300, 200}};
    const std::string fork = HandMade::Fork({Unnamed(kTEXT, 1, "placed")});
    for (const Case& c : cases) {
        std::string file = HandMade::MacBinary(fork, c.dataFork, c.secondary);
        int16_t ref = FWResOpenResFileCPath(Put("placed.rsrc", file).c_str());
        ASSERT_EQ(ref, 1) << c.dataFork << " " << c.secondary;
        EXPECT_EQ(Contents(FWResGetResource(kTEXT, 1)), "placed");
        FWResCloseResFile(ref);
    }
}

TEST_F(ResourceFileFormTest, AppleSingleTakesTheDataForkEntryWhenThereIsOne)
{
    const std::string fork1 = HandMade::Fork({Unnamed(kTEXT, 1, "in entry 1")});
    const std::string fork2 = HandMade::Fork({Unnamed(kTEXT, 1, "in entry 2")});
    struct Case {
        std::vector<HandMade::Entry> entries;
        const char* expected;
    };
    // Entry 1 wins over entry 2 wherever it stands in the list, as the third case shows by putting
    // it last. Entries with other ids are passed over.
    const Case cases[] = {
        {{{2, fork2}}, "in entry 2"},
        {{{3, "name"}, {2, fork2}}, "in entry 2"},
        {{{2, fork2}, {1, fork1}}, "in entry 1"},
        {{{1, fork1}, {9, "other"}}, "in entry 1"},
    };
    for (const Case& c : cases) {
        int16_t ref = FWResOpenResFileCPath(Put("single.rsrc", HandMade::AppleSingle(c.entries)).c_str());
        ASSERT_EQ(ref, 1) << c.expected;
        EXPECT_EQ(Contents(FWResGetResource(kTEXT, 1)), c.expected);
        FWResCloseResFile(ref);
    }
}

TEST_F(ResourceFileFormTest, SideFilesAreOpenedByNameFromTheirFolder)
{
    EXPECT_EQ(FWResOpenResFile(PText("Side").Get(), kFWResSideFileKind), 1);
    // 0x12 is 18, the length of the text behind it. The literal is split after the escape because
    // "\x12f" would take the f as another hex digit.
    EXPECT_EQ(Contents(FWResGetResource(FWResMakeType("SIDE"), 1)),
              std::string("\x12") + "from the side file");
    // Any other kind takes the name as the path.
    EXPECT_EQ(FWResOpenResFile(PText("Side").Get(), 0), 0);
    // This relative path reaches the file that the side-file kind found by its bare name. It was
    // opened before, yet gets a slot of its own, 2.
    EXPECT_EQ(FWResOpenResFile(PText("ZA Dodurar/Side.rsrc").Get(), 0), 2);
    EXPECT_EQ(FWResOpenResFilePath(PText(kSampleFile).Get()), 3);
    EXPECT_EQ(FWResOpenResFile(PText("Absent").Get(), kFWResSideFileKind), 0);
}

TEST_F(ResourceFileFormTest, TheMacBinaryHeaderRecordRoundTrips)
{
    std::string bytes(128, '\0');
    // The factor 7 is odd, so all 128 bytes differ, and a field read from the wrong place or in
    // the wrong byte order gets a wrong value. Byte 1 is 10, for example, and bytes 75 and 76 are
    // 0x10 and 0x17.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    FWMacBinary2Rec record;
    ExpandMacBinary2Rec(reinterpret_cast<const uint8_t*>(bytes.data()), record);
    EXPECT_EQ(record.nameLength, uint8_t(1 * 7 + 3));
    EXPECT_EQ(record.name[0], char(2 * 7 + 3));
    // Bytes 65 to 68 are CA, D1, D8 and DF, and with the high byte first the type is 0xCAD1D8DF.
    EXPECT_EQ(record.fileType, uint32_t(uint8_t(65 * 7 + 3)) << 24 |
                                   uint32_t(uint8_t(66 * 7 + 3)) << 16 |
                                   uint32_t(uint8_t(67 * 7 + 3)) << 8 | uint8_t(68 * 7 + 3));
    EXPECT_EQ(uint16_t(record.vertical), uint16_t(uint8_t(75 * 7 + 3) << 8 | uint8_t(76 * 7 + 3)));
    EXPECT_EQ(record.resourceForkLength, HandMade::Get32(bytes, 87));
    EXPECT_EQ(record.secondaryHeaderLength,
              uint16_t(uint8_t(120 * 7 + 3) << 8 | uint8_t(121 * 7 + 3)));
    EXPECT_EQ(record.crc, uint16_t(uint8_t(124 * 7 + 3) << 8 | uint8_t(125 * 7 + 3)));
    // The record in memory takes 8 bytes more than the 128 of the header on disk, so the two
    // cannot be copied onto each other and need the expand and compact calls.
    EXPECT_EQ(sizeof(FWMacBinary2Rec), 136u);

    // Filled with Z so that bytes the packing does not write can be seen; the comparison covers 0
    // to 125, the last two of them the CRC.
    std::string packed(128, 'Z');
    CompactMacBinary2Rec(record, reinterpret_cast<uint8_t*>(&packed[0]));
    EXPECT_EQ(packed.substr(0, 126), bytes.substr(0, 126));
    EXPECT_EQ(packed.substr(126), "ZZ");  // the reserved bytes are not carried
}

}  // namespace
