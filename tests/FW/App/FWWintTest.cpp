// The window records that the 'WINT' tool made from the descriptions in Resources/ at build
// time, read back from the test's resource file as a program reads its windows.

#include "FrameworkTestApp.h"
#include "ViewTestSupport.h"

#include "FWHandle.h"
#include "FWResourceFile.h"
#include "GlobalSerialStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ViewTest;

namespace {

void UseViewResources()
{
    static const int16_t file = FWResOpenResFileCPath("Views.rsrc");
    ASSERT_GT(file, 0) << "Views.rsrc is made by the build into the working folder";
    FWResUseResFile(file);
}

std::vector<unsigned char> ResourceBytes(int16_t id)
{
    FWHandle handle = FWResGetResource(FWResMakeType("WINT"), id);
    if (!handle)
        return {};
    std::vector<unsigned char> bytes(*handle, *handle + FWGetHandleSize(handle));
    FWResReleaseResource(handle);
    return bytes;
}

class WintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseViewResources();
        FWRegisterFrameworkViews();
    }
    void TearDown() override
    {
        if (window) {
            window->BroadcastMessage(Dependable::IsBeingDeleted);
            delete window;
        }
        FrameworkTest::PumpPending();
    }

    FWViewMngr& Load(int16_t id)
    {
        window = new TestWindow;
        EXPECT_TRUE(window->OpenWithDefaultRect(nullptr, id));
        return window->ViewMngr();
    }

    TestWindow* window = nullptr;
};

}  // namespace

TEST_F(WintTest, TheToolWritesTheFramingOfARecord)
{
    const std::vector<unsigned char> bytes = ResourceBytes(128);
    ASSERT_GT(bytes.size(), 17u);
    GlobalSerialStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), SerialStream::kReading);
    EXPECT_EQ(stream.GetCount(), 7) << "one more than the six serial ids";
    EXPECT_EQ(stream.ReadLong(), 2) << "record version";
    EXPECT_EQ(stream.ReadLong(), 2011) << "the highest ID in use";
    EXPECT_EQ(stream.ReadLong(), 6) << "views";
    FWStr<255> name;
    stream.ReadCString(name);
    EXPECT_STREQ(name.CStr(), "ParentWindow");
    const int32_t length = stream.ReadLong();
    EXPECT_EQ(length, 53);
    stream.Skip(length);
    stream.ReadCString(name);
    EXPECT_STREQ(name.CStr(), "FWView");
}

TEST_F(WintTest, ADialogRecordGivesItsViewsIDsFocusOrderAndChoices)
{
    FWViewMngr& manager = Load(128);
    ASSERT_NE(manager.GetViewTree(), nullptr);
    EXPECT_EQ(manager.LastID(), 2011);
    EXPECT_EQ(manager.NewID(), 2012) << "a loaded tree continues from the stored last ID";
    FWView* name = manager.FindViewByID(2001);
    FWView* size = manager.FindViewByID(2002);
    FWView* notes = manager.FindViewByID(2003);
    ASSERT_TRUE(name && size && notes);
    EXPECT_STREQ(name->GetName()->CStr(), "Name");
    EXPECT_EQ(name->Rect(), FWRect(10, 10, 120, 30));
    EXPECT_TRUE(notes->IsDisabled());
    EXPECT_EQ(manager.GetDefaultView(), manager.FindViewByID(2010));
    EXPECT_EQ(manager.GetCancelView(), manager.FindViewByID(2011));

    // Focus list in tab order: Size (1), Notes (2), Name (3); the first one has the focus.
    std::vector<FWView*> order;
    for (ListNode<FWView>* node = manager.FocusList().Head(); node; node = node->Next())
        order.push_back(node->Data());
    EXPECT_EQ(order, (std::vector<FWView*>{size, notes, name}));
    EXPECT_EQ(manager.FocusView(), size);

    // Shown, Tab skips the disabled Notes and wraps.
    window->Show();
    FWEvent tab = MakeEvent(FWEvent::kKeyDown, 9);
    EXPECT_EQ(manager.Route(tab), name);
    EXPECT_EQ(manager.Route(tab), size);
    FWEvent back = MakeEvent(FWEvent::kKeyDown, 9, FWEvent::kShiftKey);
    EXPECT_EQ(manager.Route(back), name);
    window->Hide();
}

TEST_F(WintTest, NestedOriginsAndOverlapsDecideTheClick)
{
    FWViewMngr& manager = Load(129);
    ASSERT_NE(manager.GetViewTree(), nullptr);
    EXPECT_EQ(manager.LastID(), 3100);
    window->Show();
    FWView* inner = manager.FindViewByID(3002);
    FWView* overlap = manager.FindViewByID(3003);
    FWView* group = manager.FindViewByID(3001);
    ASSERT_TRUE(inner && overlap && group);
    EXPECT_EQ(inner->GetWindowOffset(), FWPoint(10, 20));
    // Inner is (0, 0, 100, 50) and Overlap (50, 25, 150, 75) in the group's child space,
    // which starts at (10, 20) in the window.
    EXPECT_EQ(manager.FindTarget(FWPoint(70, 55), false), inner) << "the earlier peer wins";
    EXPECT_EQ(manager.FindTarget(FWPoint(150, 90), false), overlap);
    EXPECT_EQ(manager.FindTarget(FWPoint(250, 150), false), group);
    EXPECT_EQ(manager.FindTarget(FWPoint(30, 190), false), manager.FindViewByID(3010));
    window->Hide();
}

TEST_F(WintTest, EveryRecordOfTheToolReadsBackAsItWrites)
{
    // Read and written again through the framework, each record is byte for byte the one
    // the tool made: the record format lives in one place.
    for (int16_t id : {int16_t(128), int16_t(129), int16_t(130)}) {
        SCOPED_TRACE("record " + std::to_string(id));
        const std::vector<unsigned char> original = ResourceBytes(id);
        TestWindow reader;
        ASSERT_TRUE(reader.ViewMngr().LoadFromRecord(original.data(), static_cast<int32_t>(original.size())));
        FWView* root = reader.ViewMngr().GetViewTree();
        // The root of a window record is stored hidden, as the tool's window holds it.
        root->SetVisible(false);
        EXPECT_EQ(RecordOf(root, reader.ViewMngr().LastID()), original);
    }
}
