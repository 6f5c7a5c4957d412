// Drag and drop between framework views: drags and their scraps, the registry of receivers,
// the windows' drop target driven directly (what receivers hear, the effects and cursors it
// answers, foreign data refused), and whole drags through the system's drag loop.

#include "ApplicationTestSupport.h"

#include "FakeDataObject.h"
#include "FWDrag.h"
#include "FWDragManager.h"
#include "FWDragReceiveRegistry.h"
#include "FWDragReceiveRegistryPACNT.h"
#include "FWDragReceiver.h"
#include "FWDragScrap.h"
#include "FWInputSource.h"
#include "FWResourceFile.h"
#include "ImageBuffer.h"

#include <ole2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace AppTest;

namespace {

// Each scrap counts its own deletion in a counter that the test owns, so the counter must outlive
// every drag that holds one.
class TypedScrap : public FWDragScrap {
public:
    TypedScrap(uint32_t type, int* deleted) : fType(type), fDeleted(deleted) {}
    ~TypedScrap() override { ++*fDeleted; }
    uint32_t Type() const override { return fType; }
    void Data(const void*& bytes, int32_t& count) const override
    {
        // The bytes handed out are the type code inside the object, so the pointer is good only as
        // long as the scrap lives.
        bytes = &fType;
        count = sizeof fType;
    }

private:
    uint32_t fType;
    int* fDeleted;
};

// The inner block ends the drag's life before the last count is read, so deletions by replacement
// and by the drag's destructor can be told apart.
TEST(DragTest, ScrapsAreOnePerTypeAndTheImageIsACopy)
{
    int deleted = 0;
    {
        FWDrag drag;
        drag.AddScrap(new TypedScrap(FWResMakeType("ARGB"), &deleted));
        drag.AddScrap(new TypedScrap(FWResMakeType("TEXT"), &deleted));
        TypedScrap* second = new TypedScrap(FWResMakeType("ARGB"), &deleted);
        // Adding a second ARGB scrap deletes the first at once, while the drag is still alive; the
        // TEXT scrap is untouched. That is why the count is 1 here.
        drag.AddScrap(second);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(drag.GetScrap(FWResMakeType("ARGB")), second);
        EXPECT_TRUE(drag.HasScrap(FWResMakeType("TEXT")));
        EXPECT_FALSE(drag.HasScrap(FWResMakeType("PICT")));

        ImageBuffer image(FWRect(0, 0, 32, 32), 32);
        image.Fill(FWColor(255, 200, 40, 40));
        drag.SetImage(&image);
        ASSERT_NE(drag.GetImage(), nullptr);
        EXPECT_NE(drag.GetImage(), &image);
        // Row 31, column 31 is the last pixel of the 32 x 32 image, so the copy must reach the far
        // corner.
        EXPECT_EQ(drag.GetImage()->GetRow32(31)[31], FWColor(255, 200, 40, 40));
        drag.SetImage(nullptr);
        EXPECT_EQ(drag.GetImage(), nullptr);
    }
    // One scrap went when it was replaced and the two still held went with the drag: 1 + 2 = 3.
    EXPECT_EQ(deleted, 3);
}

// Both receivers of a test write to one log held by reference, so the entries show the order of
// calls across receivers as well as within one.
class RecordingReceiver : public FWDragReceiver {
public:
    RecordingReceiver(const char* name, std::vector<std::string>& log) : fName(name), fLog(log) {}
    void DragEnter(const FWPoint&, FWDrag*) override { fLog.push_back(fName + " enter"); }
    void DragWithin(const FWPoint&, FWDrag*) override { fLog.push_back(fName + " within"); }
    void DragLeave(const FWPoint&, FWDrag*) override { fLog.push_back(fName + " leave"); }
    void Drop(FWDrag* drag) override
    {
        fLog.push_back(fName + " drop");
        // The address is kept only for comparison. The drags are locals of the tests, so it must
        // not be followed later.
        fDropped = drag;
    }

    std::string fName;
    std::vector<std::string>& fLog;
    FWDrag* fDropped = nullptr;
};

// Data offered in the drag format, holding the address of a drag, as this process's drag
// loop or another program could offer it.
class DragData : public FakeDataObject {
public:
    // GMEM_FIXED makes the handle the address of the memory itself, so the constructor can copy
    // into it without locking. The size is that of a pointer, since the block carries the drag's
    // address and not the drag.
    explicit DragData(FWDrag* drag) : fBlock(GlobalAlloc(GMEM_FIXED, sizeof drag))
    {
        std::memcpy(fBlock, &drag, sizeof drag);
    }
    ~DragData() override { GlobalFree(fBlock); }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format->cfFormat != FWDragReceiveRegistryPACNT::DragFormat())
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = fBlock;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        // Answers by the same format test as GetData, so a caller that asks first gets the same
        // verdict.
        return format->cfFormat == FWDragReceiveRegistryPACNT::DragFormat() ? S_OK : DV_E_FORMATETC;
    }

private:
    HGLOBAL fBlock;
};

class DropTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseEverything();
        fWindow = new FWWindow(FWWindow::Document);
        ASSERT_TRUE(fWindow->Open(nullptr, FWRect(100, 100, 500, 340)));
        fWindow->Show();
        FrameworkTest::PumpPending();
        // A and B overlap between 100 and 150; B was registered second.
        FWDragReceiveRegistry::Register(&fA, fWindow, FWRect(10, 10, 150, 150));
        // A alone covers 10 to 100 across and B alone 150 to 300, which gives the tests points
        // that belong to one receiver, to both or to neither.
        FWDragReceiveRegistry::Register(&fB, fWindow, FWRect(100, 10, 300, 150));
    }
    // The receivers are members of the fixture and die after this, so the registry has to let go
    // of their addresses here. Tests may already have unregistered A or ended the drag, so both
    // calls must bear repeating. EndDrag also covers a test that stopped at a failed assertion.
    void TearDown() override
    {
        FWDragReceiveRegistry::Unregister(&fA);
        FWDragReceiveRegistry::Unregister(&fB);
        FWDragReceiveRegistryPACNT::EndDrag();
        CloseEverything();
    }

    // A point in the window's content as the system passes it: on the screen.
    POINTL Screen(int16_t h, int16_t v) const
    {
        FWPoint point(h, v);
        // LocalToGlobal gives a point in the frame window's client area, which is why the frame
        // window's handle is the one passed on to ClientToScreen.
        fWindow->LocalToGlobal(point);
        POINT where = {point.h, point.v};
        ClientToScreen(FrameworkTest::FrameWindow(), &where);
        return {where.x, where.y};
    }
    DWORD Over(int16_t h, int16_t v)
    {
        // The effect goes in as what the source allows and comes back as the target's answer: copy
        // for accepted, none for refused.
        DWORD effect = DROPEFFECT_COPY;
        Target()->DragOver(MK_LBUTTON, Screen(h, v), &effect);
        return effect;
    }
    static IDropTarget* Target() { return FWDragReceiveRegistryPACNT::DropTarget(); }
    // Loading a system cursor with a null instance gives a shared handle, so comparing handles is
    // enough.
    static bool NoEntryCursor() { return GetCursor() == LoadCursorA(nullptr, MAKEINTRESOURCEA(32648)); }

    // Declared before the receivers that refer to it, so it is built before them and destroyed
    // after them.
    std::vector<std::string> fLog;
    RecordingReceiver fA{"A", fLog};
    RecordingReceiver fB{"B", fLog};
    FWWindow* fWindow = nullptr;
};

TEST_F(DropTargetTest, TheFirstRegisteredReceiverWinsAndRegisteringAgainMovesIt)
{
    // The point (120, 50) lies in both rectangles, and A wins because it was registered first.
    EXPECT_EQ(FWDragReceiveRegistryPACNT::FindReceiver(fWindow, FWPoint(120, 50)), &fA);
    EXPECT_EQ(FWDragReceiveRegistryPACNT::FindReceiver(fWindow, FWPoint(200, 50)), &fB);
    EXPECT_EQ(FWDragReceiveRegistryPACNT::FindReceiver(fWindow, FWPoint(10, 50)), nullptr) << "edges are outside";
    // The new rectangle replaces the old one, so (120, 50) is now B's alone. At (250, 50) the two
    // overlap again, and A still comes first.
    FWDragReceiveRegistry::Register(&fA, fWindow, FWRect(200, 10, 400, 150));
    EXPECT_EQ(FWDragReceiveRegistryPACNT::FindReceiver(fWindow, FWPoint(120, 50)), &fB);
    EXPECT_EQ(FWDragReceiveRegistryPACNT::FindReceiver(fWindow, FWPoint(250, 50)), &fA) << "A kept its place";
    EXPECT_TRUE(FWDragReceiveRegistryPACNT::IsWindowRegistered(fWindow));
}

TEST_F(DropTargetTest, ReceiversHearTheDragInOrderAndTheFirstOneUnderTheDropTakesIt)
{
    FWDrag drag;
    DragData data(&drag);
    // Ties the drag to this very data object; the target takes no other object until EndDrag.
    FWDragReceiveRegistryPACNT::BeginDrag(&drag, &data);
    ASSERT_NE(Target(), nullptr);
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(Target()->DragEnter(&data, MK_LBUTTON, Screen(50, 50), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));

    EXPECT_EQ(Over(50, 50), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_TRUE(NoEntryCursor()) << "the cursor shows what the previous move found";
    EXPECT_EQ(Over(60, 60), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_FALSE(NoEntryCursor());
    EXPECT_EQ(Over(200, 60), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(Over(250, 200), static_cast<DWORD>(DROPEFFECT_NONE)) << "no receiver there";
    EXPECT_EQ(Over(120, 60), static_cast<DWORD>(DROPEFFECT_COPY));
    // The two points in A give an enter and a within. Crossing to B adds A's leave before B's
    // enter, the empty ground adds B's leave, and coming back adds a new enter for A.
    EXPECT_EQ(fLog, (std::vector<std::string>{"A enter", "A within", "A leave", "B enter", "B leave",
                                              "A enter"}));

    fLog.clear();
    effect = DROPEFFECT_COPY;
    // The point is in both rectangles, and only A hears the drop. No leave is logged, so a
    // receiver must treat the drop as the end of its drag.
    EXPECT_EQ(Target()->Drop(&data, 0, Screen(120, 60), &effect), S_OK);
    EXPECT_EQ(fLog, (std::vector<std::string>{"A drop"}));
    EXPECT_EQ(fA.fDropped, &drag);
    EXPECT_TRUE(FWDragReceiveRegistryPACNT::Dropped());
    FWDragReceiveRegistryPACNT::EndDrag();
    EXPECT_EQ(FWDragReceiveRegistryPACNT::CurrentReceiver(), nullptr);
    EXPECT_EQ(FWDragManager::CurrentDrag(), nullptr);
}

TEST_F(DropTargetTest, DataThatIsNotThisProcesssDragIsRefused)
{
    FWDrag drag;
    DragData ours(&drag);
    DragData foreign(&drag);   // the same format and even the same address
    FWDragReceiveRegistryPACNT::BeginDrag(&drag, &ours);
    DWORD effect = DROPEFFECT_COPY;
    // The foreign object carries the right format and the right address, so only the identity of
    // the data object can tell it from ours.
    Target()->DragEnter(&foreign, MK_LBUTTON, Screen(50, 50), &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // DragOver is given no data object, so the refusal has to be remembered from DragEnter.
    EXPECT_EQ(Over(50, 50), static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    Target()->Drop(&foreign, 0, Screen(50, 50), &effect);
    EXPECT_TRUE(fLog.empty());
    EXPECT_FALSE(FWDragReceiveRegistryPACNT::Dropped());

    // Between drags nothing is accepted, not even an old drag's data.
    FWDragReceiveRegistryPACNT::EndDrag();
    Target()->DragEnter(&ours, MK_LBUTTON, Screen(50, 50), &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    Target()->Drop(&ours, 0, Screen(50, 50), &effect);
    EXPECT_TRUE(fLog.empty());
}

TEST_F(DropTargetTest, AReceiverOrWindowThatGoesIsForgotten)
{
    FWDrag drag;
    DragData data(&drag);
    FWDragReceiveRegistryPACNT::BeginDrag(&drag, &data);
    DWORD effect = DROPEFFECT_COPY;
    Target()->DragEnter(&data, MK_LBUTTON, Screen(50, 50), &effect);
    Over(50, 50);
    ASSERT_EQ(FWDragReceiveRegistryPACNT::CurrentReceiver(), &fA);
    // A goes while the drag is over it. It is forgotten without a leave, as the log below shows:
    // B's enter follows A's enter directly.
    FWDragReceiveRegistry::Unregister(&fA);
    EXPECT_EQ(FWDragReceiveRegistryPACNT::CurrentReceiver(), nullptr);
    Over(200, 60);
    EXPECT_EQ(fLog, (std::vector<std::string>{"A enter", "B enter"}));
    Target()->DragLeave();
    EXPECT_EQ(fLog.back(), "B leave");

    // The window's registration with the system goes before its native window.
    FWWindow* window = fWindow;
    fWindow = nullptr;
    // Sent while the window object is still whole, so its dependents can let go of it before the
    // destructor runs.
    window->BroadcastMessage(Dependable::IsBeingDeleted);
    delete window;
    EXPECT_FALSE(FWDragReceiveRegistryPACNT::IsWindowRegistered(window));
    // B was still registered and its rectangle holds this point, so a null answer shows that its
    // entry went with the window. The deleted window's address serves only as a key here.
    EXPECT_EQ(FWDragReceiveRegistryPACNT::FindReceiver(window, FWPoint(200, 60)), nullptr);
}

// The left button is down for the first few looks, then released.
class ReleasingButton : public FWInputSource {
public:
    explicit ReleasingButton(int looks) : fLooks(looks) {}
    int16_t AsyncKeyState(int32_t key) override
    {
        // Each look at the button uses up one of the count: with 5, the first five looks find it
        // down and later ones find it up. The high bit is how Windows reports a key that is down.
        // Only this key and this call are faked.
        if (key == VK_LBUTTON)
            return fLooks-- > 0 ? static_cast<int16_t>(0x8000) : 0;
        return System().AsyncKeyState(key);
    }
    int16_t KeyState(int32_t key) override { return System().KeyState(key); }
    void GetMousePosition(int32_t& x, int32_t& y) override { System().GetMousePosition(x, y); }
    void SetMousePosition(int32_t x, int32_t y) override { System().SetMousePosition(x, y); }
    int64_t Milliseconds() override { return System().Milliseconds(); }
    void Wait() override { System().Wait(); }

private:
    int fLooks;
};

TEST_F(DropTargetTest, AWholeDragAnswersWhetherAReceiverTookTheDrop)
{
    struct Case {
        int16_t h, v;
        int32_t answer;
        const char* heard;
    };
    const Case cases[] = {{200, 60, 2, "B drop"}, {250, 200, 0, nullptr}};
    for (const Case& c : cases) {
        fLog.clear();
        // The next pass's drag may lie at the same stack address, so a pointer left from the last
        // pass could match it by accident.
        fB.fDropped = nullptr;
        const POINTL where = Screen(c.h, c.v);
        // The system's drag loop follows the real cursor, so the cursor itself is moved to the
        // point first.
        SetCursorPos(where.x, where.y);
        FrameworkTest::PumpPending();
        ReleasingButton button(5);
        // Declared after the button, so it ends first and the button outlives its use as the input
        // source.
        FWInputSourceScope scope(&button);
        FWDrag drag;
        EXPECT_EQ(FWDragManager::TrackDrag(nullptr, fWindow, &drag), c.answer) << c.h;
        if (c.heard) {
            ASSERT_FALSE(fLog.empty());
            EXPECT_EQ(fLog.back(), c.heard);
            EXPECT_EQ(fB.fDropped, &drag);
        } else {
            // Enters and leaves would be no error in this case, so the log is searched for drops
            // and not required to be empty.
            for (const std::string& heard : fLog)
                EXPECT_EQ(heard.find("drop"), std::string::npos) << heard;
        }
        // Checked while the drag is still in scope, so it is TrackDrag that cleared these and not
        // the drag's destructor.
        EXPECT_EQ(FWDragManager::CurrentDrag(), nullptr);
        EXPECT_EQ(FWDragReceiveRegistryPACNT::CurrentReceiver(), nullptr);
    }
}

} // namespace
