// Single operations: flags, names, shortcuts, procedures, pictures and copies.

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWUserOpDesc.h"
#include "ImageFixtureSupport.h"

using namespace ImageFixtures;

namespace {

constexpr uint32_t kPICT = FWResMakeType("PICT");

// Call counts by procedure: slot 0 for update, 1 for command, 2 for aux. gLastOp keeps the
// operation last passed to one of them. Both are globals because the procedures are plain
// functions, so SetUp must clear them before each test.
int gCalls[3];
FWUserOp* gLastOp;

void UpdateProc(FWUserOp* op) { ++gCalls[0]; gLastOp = op; }
void CommandProc(FWUserOp* op) { ++gCalls[1]; gLastOp = op; }
void AuxProc(FWUserOp* op) { ++gCalls[2]; gLastOp = op; }
// Counts nothing; it only supplies an address that differs from CommandProc, so a test can see
// which of the two was kept.
void OtherCommand(FWUserOp*) {}

class FWUserOpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls[0] = gCalls[1] = gCalls[2] = 0;
        gLastOp = nullptr;
    }
};

TEST_F(FWUserOpTest, ConstructionStoresEveryField)
{
    FWOpItem item("Open", 42, FWUserOp::kCheckable, 0, 0, UpdateProc, CommandProc, AuxProc, 'O',
                  0x100);
    EXPECT_EQ(item.GetName(), "Open");
    EXPECT_EQ(item.CommandID(), 42);
    EXPECT_EQ(item.GetFlags(), FWUserOp::kCheckable);
    EXPECT_EQ(item.KeyChar(), 'O');
    EXPECT_EQ(item.KeyModifiers(), 0x100);
    EXPECT_EQ(item.UpdateProc(), &UpdateProc);
    EXPECT_EQ(item.CommandProc(), &CommandProc);
    EXPECT_EQ(item.AuxProc(), &AuxProc);
    EXPECT_EQ(item.Picture(), nullptr);
    EXPECT_EQ(item.PictureID(), 0);
    EXPECT_EQ(item.Parent(), nullptr);
    EXPECT_EQ(item.Next(), nullptr);
    EXPECT_EQ(item.Previous(), nullptr);
    EXPECT_EQ(item.GetRect(), FWRect());
    EXPECT_EQ(item.GetValue(), 0);
    EXPECT_EQ(item.FirstChild(), nullptr);
    EXPECT_EQ(item.CountChildren(), 0);

    // The cast picks the C string constructor, since a bare nullptr could match other overloads. A
    // null name gives an empty name.
    FWOpItem unnamed(static_cast<const char*>(nullptr));
    EXPECT_EQ(unnamed.GetName().Length(), 0);
    FWOpItem fromString(FWDynamicString("Save"), 7);
    EXPECT_EQ(fromString.GetName(), "Save");
}

TEST_F(FWUserOpTest, SeparatorIsAlsoDisabled)
{
    // Only kSeparator is passed in; the constructor adds kDisabled, so a separator cannot be
    // chosen like an ordinary item.
    FWOpItem separator("-", 0, FWUserOp::kSeparator);
    EXPECT_TRUE(separator.TestFlags(FWUserOp::kDisabled));
    EXPECT_TRUE(separator.TestFlags(FWUserOp::kSeparator | FWUserOp::kDisabled));
}

TEST_F(FWUserOpTest, TestFlagsNeedsEveryBitOfTheMask)
{
    // The mask counts as met only when all its bits are set. With kDisabled alone, the mask
    // kDisabled | kChecked fails although one bit matches, and an empty mask is met even by flags
    // of 0.
    struct Case {
        uint32_t flags;
        uint32_t mask;
        bool result;
    };
    const Case cases[] = {
        {FWUserOp::kDisabled, FWUserOp::kDisabled, true},
        {FWUserOp::kDisabled, FWUserOp::kDisabled | FWUserOp::kChecked, false},
        {FWUserOp::kDisabled | FWUserOp::kChecked, FWUserOp::kDisabled | FWUserOp::kChecked, true},
        {0, 0, true},
        {FWUserOp::kChecked, FWUserOp::kDisabled, false},
    };
    for (const Case& c : cases) {
        FWOpItem item("x", 0, c.flags);
        EXPECT_EQ(item.TestFlags(c.mask), c.result) << c.flags << " / " << c.mask;
    }
    FWOpItem item("x");
    item.SetFlags(FWUserOp::kChecked | FWUserOp::kDisabled);
    // Clearing takes away just the bits named: of kChecked and kDisabled, kChecked remains.
    item.ClearFlags(FWUserOp::kDisabled);
    EXPECT_EQ(item.GetFlags(), FWUserOp::kChecked);
}

// The mark is set by comparing the new name with the old one, in both overloads. Nothing here
// resets it except ClearFlags, so it has to be cleared before a second change can be observed.
TEST_F(FWUserOpTest, SetNameMarksOnlyAChange)
{
    FWOpItem item("Undo");
    item.SetName("Undo");
    EXPECT_FALSE(item.TestFlags(FWUserOp::kNameChanged));
    item.SetName(FWDynamicString("Undo"));
    EXPECT_FALSE(item.TestFlags(FWUserOp::kNameChanged));
    item.SetName("undo");  // case counts
    EXPECT_TRUE(item.TestFlags(FWUserOp::kNameChanged));
    EXPECT_EQ(item.GetName(), "undo");
    item.ClearFlags(FWUserOp::kNameChanged);
    item.SetName(FWDynamicString("Redo"));
    EXPECT_TRUE(item.TestFlags(FWUserOp::kNameChanged));
    EXPECT_EQ(item.GetName(), "Redo");
}

TEST_F(FWUserOpTest, ProceduresAreCalledWithTheOperation)
{
    FWOpItem item("Go", 1, 0, 0, 0, UpdateProc, CommandProc, AuxProc);
    // One update, two performs and one aux call give the counts 1, 2 and 1, so a procedure wired
    // to the wrong slot would show up.
    item.Update();
    item.Perform();
    item.Perform();
    item.InvokeAux();
    EXPECT_EQ(gCalls[0], 1);
    EXPECT_EQ(gCalls[1], 2);
    EXPECT_EQ(gCalls[2], 1);
    EXPECT_EQ(gLastOp, &item);
    // An operation without procedures accepts all three calls and does nothing; the command count
    // stays at the 2 reached by the first item.
    FWOpItem bare("Bare");
    bare.Update();
    bare.Perform();
    bare.InvokeAux();
    EXPECT_EQ(gCalls[1], 2);
    item.SetUpdateContext(7);
    EXPECT_EQ(item.GetUpdateContext(), 7);
}

TEST_F(FWUserOpTest, ItemsFromDescriptors)
{
    // The descriptor goes through the same rules as the long constructor: kSeparator alone in its
    // flags again brings kDisabled with it.
    const FWUserOpDesc desc = {"Print", 9, FWUserOp::kSeparator, 0, 0, UpdateProc, CommandProc,
                               nullptr, 'P', 0x300, nullptr, 0};
    FWOpItem item(desc);
    EXPECT_EQ(item.GetName(), "Print");
    EXPECT_EQ(item.CommandID(), 9);
    EXPECT_TRUE(item.TestFlags(FWUserOp::kSeparator | FWUserOp::kDisabled));
    EXPECT_EQ(item.KeyChar(), 'P');
    EXPECT_EQ(item.KeyModifiers(), 0x300);
    EXPECT_EQ(item.CommandProc(), &CommandProc);

    // A Pascal string: the length byte 5, then the characters. The literal is split because in
    // "\x05Close" the C would be read as a further hex digit of the escape.
    static const unsigned char name[] = "\x05" "Close";
    const FWUserOpPDesc pdesc = {name, 10, 0, 0, 0, nullptr, nullptr, AuxProc, 'W', 0x100,
                                 nullptr, 0};
    FWOpItem pitem(pdesc);
    EXPECT_EQ(pitem.GetName(), "Close");
    EXPECT_EQ(pitem.AuxProc(), &AuxProc);
}

// UpdateFrom refreshes what an item says and does but not its state. Name and command number are
// replaced and the name change is marked; flags and shortcut stay the target's own. A null
// procedure in the source means "keep": here only the command procedure is replaced, while update
// and aux survive.
TEST_F(FWUserOpTest, UpdateFromKeepsFlagsShortcutAndMissingProcedures)
{
    FWOpItem target("Old", 1, FWUserOp::kChecked, 0, 0, UpdateProc, CommandProc, AuxProc, 'A', 0x100);
    FWOpItem source("New", 2, FWUserOp::kDisabled, 0, 0, nullptr, OtherCommand, nullptr, 'B', 0x200);
    target.UpdateFrom(source);
    EXPECT_EQ(target.GetName(), "New");
    EXPECT_EQ(target.CommandID(), 2);
    EXPECT_TRUE(target.TestFlags(FWUserOp::kChecked | FWUserOp::kNameChanged));
    EXPECT_FALSE(target.TestFlags(FWUserOp::kDisabled));
    EXPECT_EQ(target.KeyChar(), 'A');
    EXPECT_EQ(target.KeyModifiers(), 0x100);
    EXPECT_EQ(target.UpdateProc(), &UpdateProc);
    EXPECT_EQ(target.CommandProc(), &OtherCommand);
    EXPECT_EQ(target.AuxProc(), &AuxProc);
}

TEST_F(FWUserOpTest, CopyFromTakesEverythingButTheLinks)
{
    FWOpMenu menu("Menu");
    // Allocated on the heap because it joins a menu. CopyFrom later takes it out again, and from
    // then on the test has to delete it.
    FWOpItem* linked = new FWOpItem("A");
    menu.AppendItem(linked);
    menu.AppendItem(new FWOpItem("B"));
    FWOpItem source("S", 5, FWUserOp::kChecked, 0, 0, UpdateProc, CommandProc, AuxProc, 'S', 0x800);
    source.SetRect(FWRect(1, 2, 3, 4));
    source.SetValue(99);
    // Unlike UpdateFrom, this overwrites flags, shortcut, rectangle and value as well. The links
    // are not copied but cleared, and the menu closes the gap: of A and B only B is left, now as
    // first child.
    linked->CopyFrom(source);
    EXPECT_EQ(linked->GetName(), "S");
    EXPECT_EQ(linked->CommandID(), 5);
    EXPECT_TRUE(linked->TestFlags(FWUserOp::kChecked));
    EXPECT_EQ(linked->KeyChar(), 'S');
    EXPECT_EQ(linked->KeyModifiers(), 0x800);
    EXPECT_EQ(linked->AuxProc(), &AuxProc);
    EXPECT_EQ(linked->GetRect(), FWRect(1, 2, 3, 4));
    EXPECT_EQ(linked->GetValue(), 99);
    // Taken out of its menu, which keeps the rest.
    EXPECT_EQ(linked->Parent(), nullptr);
    EXPECT_EQ(linked->Next(), nullptr);
    EXPECT_EQ(menu.CountChildren(), 1);
    EXPECT_EQ(menu.FirstChild()->GetName(), "B");
    delete linked;
}

TEST_F(FWUserOpTest, CopyOfASubMenuIsAPlainItem)
{
    FWOpMenu menu("Sub", 3);
    menu.AppendItem(new FWOpItem("Child"));
    // Copying a menu into an item drops the sub-menu flag along with the children. Keeping the
    // flag would claim a sub-menu that the copy does not have.
    FWOpItem copy(menu);
    EXPECT_FALSE(copy.TestFlags(FWUserOp::kHasSubMenu));
    EXPECT_EQ(copy.CountChildren(), 0);
    EXPECT_EQ(copy.FirstChild(), nullptr);
    EXPECT_EQ(copy.GetName(), "Sub");
    EXPECT_EQ(copy.CommandID(), 3);
    // The copy constructor of the base shares everything but the links as well.
    FWUserOp plain(menu);
    EXPECT_EQ(plain.Parent(), nullptr);
    EXPECT_TRUE(plain.TestFlags(FWUserOp::kBorrowedPictures | FWUserOp::kHasSubMenu));
}

using FWUserOpPictureTest = ImageResourcesTest;

// Pictures named by number in the constructor are owned: each adds one reference in the cache, and
// the end of the operation gives it back. The inner scope is there so that both counts can be seen
// to fall from 1 to 0.
TEST_F(FWUserOpPictureTest, PicturesAreLoadedOwnedAndReleased)
{
    DiskImageCache& cache = DiskImageCache::Get();
    {
        FWOpItem item("Pic", 1, 0, 128, 134);
        ASSERT_NE(item.Picture(), nullptr);
        ASSERT_NE(item.AltPicture(), nullptr);
        EXPECT_EQ(item.PictureID(), 128);
        EXPECT_EQ(item.AltPictureID(), 134);
        EXPECT_EQ(item.Picture()->GetResType(), kPICT);
        EXPECT_EQ(cache.ReferenceCount(128, kPICT), 1);
        EXPECT_EQ(cache.ReferenceCount(134, kPICT), 1);
        EXPECT_FALSE(item.TestFlags(FWUserOp::kBorrowedPictures));
    }
    EXPECT_EQ(cache.ReferenceCount(128, kPICT), 0);
    EXPECT_EQ(cache.ReferenceCount(134, kPICT), 0);
    // A picture that does not load leaves the operation without one.
    FWOpItem missing("Missing", 1, 0, 999);
    EXPECT_EQ(missing.Picture(), nullptr);
    EXPECT_EQ(missing.PictureID(), 999);
}

TEST_F(FWUserOpPictureTest, CopiesBorrowThePictures)
{
    DiskImageCache& cache = DiskImageCache::Get();
    // On the heap so that the original can be deleted at a chosen moment, after the copies have
    // gone.
    FWOpMenu* original = new FWOpMenu("Original", 1, 0, 128);
    DiskImage* picture = original->Picture();
    ASSERT_NE(picture, nullptr);
    {
        // Copies share the pointer without adding a reference, and kBorrowedPictures stops them
        // from releasing it when they end. A borrower must therefore not use the picture after its
        // owner is gone.
        FWOpItem copy(*original);
        EXPECT_EQ(copy.Picture(), picture);
        EXPECT_TRUE(copy.TestFlags(FWUserOp::kBorrowedPictures));
        FWUserOp base(*original);
        EXPECT_EQ(base.Picture(), picture);
    }
    // The copies are gone; the original's picture lives on.
    EXPECT_EQ(cache.ReferenceCount(128, kPICT), 1);
    EXPECT_TRUE(picture->IsValid());
    delete original;
    EXPECT_EQ(cache.ReferenceCount(128, kPICT), 0);
}

TEST_F(FWUserOpPictureTest, SetPicturesReleasesOwnedOnesAndBorrows)
{
    DiskImageCache& cache = DiskImageCache::Get();
    // The test holds the one reference to 130 and lends the pointer to the item.
    DiskImage* lent = GetDiskImage(130, kPICT);
    ASSERT_NE(lent, nullptr);
    FWOpItem item("Pic", 1, 0, 128);
    // The item gives back its own picture 128 at once and only borrows 130. Its end will not
    // release 130, so the lender has to, as the ReleaseDiskImage call does.
    item.SetPictures(130, lent, 0, nullptr);
    EXPECT_EQ(cache.ReferenceCount(128, kPICT), 0);
    EXPECT_EQ(item.Picture(), lent);
    EXPECT_EQ(item.PictureID(), 130);
    EXPECT_TRUE(item.TestFlags(FWUserOp::kBorrowedPictures));
    ReleaseDiskImage(lent);
    EXPECT_EQ(cache.ReferenceCount(130, kPICT), 0);
}

TEST_F(FWUserOpPictureTest, CopyingBackFromABorrowerKeepsThePictureAlive)
{
    // The owner takes its own picture back from a copy: releasing it first would leave
    // both with a deleted image.
    // The owner then borrows it too, and the cache keeps it until the program ends.
    FWOpItem owner("Owner", 1, 0, 131);
    DiskImage* picture = owner.Picture();
    ASSERT_NE(picture, nullptr);
    FWOpItem borrower(owner);
    // The borrower holds the very pointer the owner would release.
    owner.CopyFrom(borrower);
    EXPECT_EQ(owner.Picture(), picture);
    EXPECT_GE(DiskImageCache::Get().ReferenceCount(131, kPICT), 1);
    EXPECT_TRUE(picture->IsValid());
}

TEST_F(FWUserOpPictureTest, CopyFromReleasesOnlyThePicturesThisOperationOwned)
{
    DiskImageCache& cache = DiskImageCache::Get();
    FWOpItem owner("Owner", 1, 0, 128);
    FWOpItem other("Other", 2, 0, 130);
    {
        // A borrower taking another operation's fields must leave the lender's picture
        // alone, although the other's flags say "owned".
        FWOpItem borrower(owner);
        // What to release depends on the receiver's flags before the copy, not on the source's.
        // The borrower held 128 on loan, so it drops it without a release and then borrows 130;
        // both counts stay at 1.
        borrower.CopyFrom(other);
        EXPECT_EQ(borrower.Picture(), other.Picture());
        EXPECT_TRUE(borrower.TestFlags(FWUserOp::kBorrowedPictures));
        EXPECT_EQ(cache.ReferenceCount(128, kPICT), 1);
        EXPECT_EQ(cache.ReferenceCount(130, kPICT), 1);
    }
    ASSERT_NE(owner.Picture(), nullptr);
    EXPECT_TRUE(owner.Picture()->IsValid());
    EXPECT_EQ(cache.ReferenceCount(128, kPICT), 1);
    // An owner taking the fields of a borrower gives up its own picture, although the
    // borrower's flags say "borrowed".
    FWOpItem lent(other);
    // Here the receiver owned 128, so that count falls to 0. Picture 130 passes from other through
    // lent to owner as a loan each time, and its count stays at the 1 that other holds.
    owner.CopyFrom(lent);
    EXPECT_EQ(cache.ReferenceCount(128, kPICT), 0);
    EXPECT_EQ(owner.Picture(), other.Picture());
    EXPECT_EQ(cache.ReferenceCount(130, kPICT), 1);
}

} // namespace
