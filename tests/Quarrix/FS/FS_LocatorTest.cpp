/*
 * Pins down how a locator holds a path as a list of components plus a file type, and how it is
 * read from text and printed again. The tests on the fixture need registered extensions, since
 * parsing derives the type from the leaf's extension and printing can derive an extension from the
 * type. The remaining tests run without the package and keep to untyped printing or to operations
 * on components, copies and relative paths. Components are compared as bracketed text, so that
 * empty ones stay visible.
 */
#include "AssertionTrap.h"
#include "FSTestSupport.h"
#include "FS_Exception.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FWStr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Quarrix;

namespace {

const uint32_t kImageType = 0x48564449;  // 'HVDI'
const uint32_t kJpegType = 0x4A504547;   // 'JPEG'

// The package is up and "img" stands for the image type, "jpg" and "jpeg" for the JPEG type.
class FS_LocatorTest : public FSPackageTest {
protected:
    void SetUp() override
    {
        // The base class brings the package up and has to run first, because registering needs the
        // file-type registry. The order of "jpg" and "jpeg" matters too: the first one registered
        // is the extension added when a JPEG leaf lacks one.
        FSPackageTest::SetUp();
        FS_RegisterFileType(kImageType, FWStr<31>("img"), 0);
        FS_RegisterFileType(kJpegType, FWStr<31>("jpg"), 0);
        FS_RegisterFileType(kJpegType, FWStr<31>("jpeg"), 0);
    }
};

// Sets the type directly instead of deriving it from the leaf, so the two may disagree, as with
// "photo.img" typed as JPEG.
FS_Locator Typed(const char* leaf, uint32_t type)
{
    FS_Locator locator;
    locator.AppendComponent("C:");
    locator.AppendComponent("Jobs");
    locator.AppendComponent(leaf);
    locator.SetFileType(type);
    return locator;
}

} // namespace

// Parsing and writing back: components, the type from the leaf's extension, and the two
// forms of the text.
TEST_F(FS_LocatorTest, PathsParseAndPrint)
{
    // One trailing backslash adds no component, so "C:\Jobs\" gives two. Other empty stretches are
    // kept: the two leading backslashes of "\\host\share" become two empty components, and
    // printing restores them. Only the leaf decides the type, so "C:\dir.img\leaf" stays at 0.
    const struct {
        const char* path;
        const char* components;
        uint32_t type;
        const char* fileForm;
        const char* folderForm;
    } cases[] = {
        {"C:\\Jobs\\", "[C:][Jobs]", 0, "C:\\Jobs", "C:\\Jobs\\"},
        {"C:\\Jobs\\Frames\\shot.img", "[C:][Jobs][Frames][shot.img]", kImageType,
         "C:\\Jobs\\Frames\\shot.img", "C:\\Jobs\\Frames\\shot.img\\"},
        {"shot.img", "[shot.img]", kImageType, "shot.img", "shot.img\\"},
        {"shot.IMG", "[shot.IMG]", kImageType, "shot.IMG", "shot.IMG\\"},
        {"\\\\host\\share", "[][][host][share]", 0, "\\\\host\\share", "\\\\host\\share\\"},
        {"a\\\\b", "[a][][b]", 0, "a\\\\b", "a\\\\b\\"},
        {"C:\\x.unknown", "[C:][x.unknown]", 0, "C:\\x.unknown", "C:\\x.unknown\\"},
        {"C:\\dir.img\\leaf", "[C:][dir.img][leaf]", 0, "C:\\dir.img\\leaf", "C:\\dir.img\\leaf\\"},
        {"", "", 0, "", ""},
    };
    for (const auto& c : cases) {
        const FS_Locator locator = LocatorOf(c.path);
        EXPECT_EQ(ComponentsOf(locator), c.components) << c.path;
        EXPECT_EQ(locator.GetFileType(), c.type) << c.path;
        EXPECT_EQ(PathOf(locator), c.fileForm) << c.path;
        EXPECT_EQ(PathOf(locator, true), c.folderForm) << c.path;
    }
    // The empty components count as well: two of them plus "host" and "share" make 4.
    EXPECT_EQ(LocatorOf("\\\\host\\share").GetComponentCount(), 4u);
}

// The file form gives a typed leaf an extension of its type unless it has one already, in
// any case; an untyped leaf is left alone.
TEST_F(FS_LocatorTest, LeafTakesTheExtensionOfItsType)
{
    // A foreign extension is kept and the right one added behind it, so "shot.old" becomes
    // "shot.old.img". "shot." has an empty extension and ends up with two dots. Either JPEG
    // spelling is accepted as it stands, while a bare "photo" gets "jpg".
    const struct {
        const char* leaf;
        uint32_t type;
        const char* path;
    } cases[] = {
        {"shot", kImageType, "C:\\Jobs\\shot.img"},
        {"shot.IMG", kImageType, "C:\\Jobs\\shot.IMG"},
        {"shot.old", kImageType, "C:\\Jobs\\shot.old.img"},
        {"shot.", kImageType, "C:\\Jobs\\shot..img"},
        {"photo.JPEG", kJpegType, "C:\\Jobs\\photo.JPEG"},
        {"photo.img", kJpegType, "C:\\Jobs\\photo.img.jpg"},
        {"photo", kJpegType, "C:\\Jobs\\photo.jpg"},
        {"shot", 0, "C:\\Jobs\\shot"},
        {"shot", 0x3F3F3F3F, "C:\\Jobs\\shot"},  // a type without extensions
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathOf(Typed(c.leaf, c.type)), c.path) << c.leaf;

    FS_Locator single;
    single.AppendComponent("shot");
    single.SetFileType(kImageType);
    EXPECT_EQ(PathOf(single), "shot.img");

    FWStr<63> extension;
    // The extension is what follows the last dot, with its case kept: "GZ", not "tar.GZ" or "gz".
    FS_ExtensionOf(FWStr<63>("archive.tar.GZ"), extension);
    EXPECT_STREQ(extension.CStr(), "GZ");
    FS_ExtensionOf(FWStr<63>("noextension"), extension);
    // The output still held "GZ" before this call, so a length of 0 shows that it was cleared.
    EXPECT_EQ(extension.Length(), 0);
}

// Without the package no type can be asked for, yet untyped locators still print.
TEST(FS_LocatorNoPackageTest, UntypedLocatorsNeedNoRegistry)
{
    FS_Locator locator;
    locator.AppendComponent("C:");
    locator.AppendComponent("shot");
    EXPECT_EQ(PathOf(locator), "C:\\shot");
    EXPECT_EQ(PathOf(locator, true), "C:\\shot\\");
}

TEST(FS_LocatorNoPackageTest, ComponentAccess)
{
    FS_Locator locator;
    // On an empty locator the two accessors fail differently: GetComponent throws,
    // GetLastComponent asserts.
    EXPECT_THROW(locator.GetComponent(0), std::out_of_range);
    EXPECT_NE(AssertionTextOf([&] { locator.GetLastComponent(); }).find("of file FS_Locator"),
              std::string::npos);
    locator.RemoveLastComponent();  // nothing to remove: no change, no failure
    EXPECT_EQ(locator.GetComponentCount(), 0u);

    locator.AppendComponent("a");
    locator.AppendComponent(FWStr<31>("b"));
    locator.AppendComponent("");
    EXPECT_EQ(locator.GetComponentCount(), 3u);
    EXPECT_STREQ(locator.GetComponent(1).CStr(), "b");
    EXPECT_STREQ(locator.GetComponent(7).CStr(), "");   // past the end: the last one
    EXPECT_STREQ(locator.GetComponent(2).CStr(), "");
    locator.RemoveLastComponent();
    EXPECT_STREQ(locator.GetLastComponent().CStr(), "b");
    // With "b" now last, this tells falling back to the last component apart from returning an
    // empty default, which the earlier check on index 7 could not.
    EXPECT_STREQ(locator.GetComponent(7).CStr(), "b");

    // A value stored through SetRootKind is read back through GetFileType, so setting one changes
    // the other. Clear resets it along with the components.
    locator.SetRootKind(0x54455854);
    EXPECT_EQ(locator.GetFileType(), 0x54455854u);
    locator.Clear();
    EXPECT_EQ(locator.GetComponentCount(), 0u);
    EXPECT_EQ(locator.GetRootKind(), 0u);
}

// Equality compares the components, case-sensitively, and not the type; copies are deep.
TEST(FS_LocatorNoPackageTest, EqualityAndCopies)
{
    FS_Locator a = Typed("shot", 1);
    FS_Locator b = Typed("shot", 2);
    EXPECT_TRUE(a == b);
    FS_Locator c = Typed("Shot", 1);
    EXPECT_TRUE(a != c);
    FS_Locator shorter = a;
    shorter.RemoveLastComponent();
    EXPECT_TRUE(a != shorter);

    // Adding to the copy must leave the original at three components.
    FS_Locator copy(a);
    EXPECT_EQ(copy.GetFileType(), 1u);
    copy.AppendComponent("more");
    EXPECT_EQ(a.GetComponentCount(), 3u);
    copy = b;
    EXPECT_EQ(copy.GetFileType(), 2u);
    EXPECT_EQ(copy.GetComponentCount(), 3u);
    // Self-assignment must not empty the target before reading from it.
    copy = copy;
    EXPECT_EQ(copy.GetComponentCount(), 3u);
}

TEST(FS_LocatorNoPackageTest, ResolveRelative)
{
    FS_Locator base;
    base.AppendComponent("C:");
    base.AppendComponent("Apps");
    base.SetFileType(7);
    FS_Locator relative;
    relative.AppendComponent("");
    relative.AppendComponent("");
    relative.AppendComponent("x");
    relative.SetFileType(9);

    FS_Locator result;
    FS_ResolveRelativeLocator(base, relative, result);
    // Two empty names take both "Apps" and "C:" off the base, which is still allowed, and "x" is
    // appended. The type comes from the base (7), not from the relative locator (9).
    EXPECT_EQ(ComponentsOf(result), "[x]");
    EXPECT_EQ(result.GetFileType(), 7u);

    FS_Locator down;
    down.AppendComponent("Sub");
    FS_ResolveRelativeLocator(base, down, base);  // the result may be the base itself
    EXPECT_EQ(ComponentsOf(base), "[C:][Apps][Sub]");

    FS_Locator oneLevel;
    oneLevel.AppendComponent("C:");
    // Starts equal to the base so that the check after the throw can show a failed call leaving
    // its output alone. Two levels up from one component is one too many.
    FS_Locator untouched = oneLevel;
    EXPECT_THROW(FS_ResolveRelativeLocator(oneLevel, relative, untouched), FS_BadPathNameX);
    EXPECT_EQ(ComponentsOf(untouched), "[C:]");
}
