// Groups: the minimum size, the caption set into the etched frame, the branches left alone
// by the first layout, and the record.

#include "WidgetTestSupport.h"

#include "BranchItem.h"
#include "Group.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace WidgetTest;

namespace {

// Each test gets a fresh report window from SetUp, and the groups it builds are added to that
// window's tree. The tests hold the groups as plain pointers and never delete them.
class GroupTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    // Runs the full Init, which also does the first layout, so the geometry can be read as soon as
    // this returns. A null caption reaches Init as a null pointer, not as an empty string. The
    // text is a local here, so a group whose label is read later must have kept its own copy.
    Group* Make(const FWRect& rect, const char* caption, int32_t position, int32_t style)
    {
        Group* group = AddToTree<Group>(*window);
        const FWStr<255> text(caption ? caption : "");
        group->Init(window.get(), rect, caption ? &text : nullptr, position, style);
        return group;
    }

    ReportWindowPtr window;
};

}  // namespace

// Rectangles are left, top, right, bottom. The 5 x 5 request grows to the right and downwards from
// its top left corner: 10 + 60 = 70. The inner rectangle is not inset evenly: the color bevel
// takes 1 at the left and top but 2 at the right and bottom, the framed bevel 2 and 3.
TEST_F(GroupTest, ASmallGroupBecomesSixtyBySixtyAndTheFrameInsetFollowsTheStyle)
{
    Group* small = Make(FWRect(10, 10, 15, 15), nullptr, 0, Group::kColorBevel);
    EXPECT_EQ(small->Rect(), FWRect(10, 10, 70, 70));
    EXPECT_EQ(small->GetFrameRect(), FWRect(10, 10, 70, 70));
    EXPECT_EQ(small->GetInnerRect(), FWRect(11, 11, 68, 68));
    Group* framed = Make(FWRect(10, 10, 110, 110), nullptr, 0, Group::kFramedBevel);
    EXPECT_EQ(framed->GetInnerRect(), FWRect(12, 12, 107, 107));
}

TEST_F(GroupTest, TheCaptionSitsInTheEtchedFrameOnly)
{
    const std::string forty = TextOfWidth(FWFont(), 40);
    ASSERT_FALSE(forty.empty());
    // Position 4 in a group 200 wide at left 10: 10 + 100 - 20.
    Group* bottom = Make(FWRect(10, 20, 210, 120), forty.c_str(), Group::kBottomCentre, Group::kEtchedIn);
    // The caption point lies 2 above the group's bottom: 120 - 2 = 118. The background reaches 3
    // beyond the text on both sides: 90 - 3 = 87 and 90 + 40 + 3 = 133.
    EXPECT_EQ(bottom->GetCaptionPosition(), FWPoint(90, 118));
    EXPECT_EQ(bottom->GetFrameRect(), FWRect(10, 20, 210, 115)) << "the bottom moves up by 5";
    EXPECT_EQ(bottom->GetCaptionBackground(), FWRect(87, 108, 133, 118));
    struct Case {
        int32_t position;
        FWPoint caption;
    };
    // Captions at the side keep 12 from the group's edge: 10 + 12 = 22 at the left, 210 - 12 - 40
    // = 158 at the right. At the top the caption point is 10 below the edge, 20 + 10 = 30.
    for (const Case& c : {Case{Group::kTopLeft, FWPoint(22, 30)}, Case{Group::kTopRight, FWPoint(158, 30)},
                          Case{Group::kBottomLeft, FWPoint(22, 118)}}) {
        Group* group = Make(FWRect(10, 20, 210, 120), forty.c_str(), c.position, Group::kEtchedOut);
        EXPECT_EQ(group->GetCaptionPosition(), c.caption) << c.position;
    }
    for (int32_t style : {Group::kColorBevel, Group::kBevel, Group::kFramedBevel}) {
        Group* plain = Make(FWRect(10, 20, 210, 120), forty.c_str(), Group::kTopLeft, style);
        EXPECT_EQ(plain->GetCaptionPosition(), FWPoint(0, 0)) << style << ": not laid out";
        EXPECT_EQ(plain->GetFrameRect(), FWRect(10, 20, 210, 120));
    }
}

TEST_F(GroupTest, TheFirstLayoutLeavesTheBranchesAloneAndTheNextUpdatesThem)
{
    // Built by hand instead of through Make, because Init would use up the first layout before
    // there were branches to watch.
    Group* group = AddToTree<Group>(*window);
    group->SetWindow(window.get());
    group->SetBranchCount(2);
    group->GetBranch(0)->SetRect(FWRect(0, 0, 5, 5));
    group->SetRect(FWRect(10, 10, 110, 110));
    EXPECT_EQ(group->GetBranch(0)->Rect(), FWRect(0, 0, 5, 5));
    group->SetRect(FWRect(20, 20, 120, 120));
    // A branch takes the group's whole rectangle, not the inner one. Branch 0 loses the rectangle
    // it was given by hand.
    EXPECT_EQ(group->GetBranch(0)->Rect(), FWRect(20, 20, 120, 120));
    EXPECT_EQ(group->GetBranch(1)->Rect(), FWRect(20, 20, 120, 120));
    group->SetActiveBranch(1);
    EXPECT_EQ(group->ActiveBranch(), 1);
    FWEvent press = PressEvent(*window, FWPoint(30, 30));
    EXPECT_TRUE(group->MouseDown(press));
    EXPECT_EQ(window->hits.size(), 1u);
}

TEST_F(GroupTest, TheRecordIsTheBranchingBlockThenTheGroupsFields)
{
    Group* group = Make(FWRect(10, 20, 210, 120), "Size", Group::kTopCentre, Group::kEtchedIn);
    const Bytes record = RecordOf(*group);
    // The group's own fields end the record: position, style, three rectangles, the caption,
    // two spare longs and the skip flag.
    const FWRect inner = group->GetInnerRect(), back = group->GetCaptionBackground(), frame = group->GetFrameRect();
    // Rectangles are written as top, left, bottom, right and the caption point as v before h, each
    // as a 16-bit value with the high byte first, so 210 appears as 00D2. The four-digit format
    // fits only coordinates that are not negative, which holds for this group.
    char fields[200];
    std::snprintf(fields, sizeof fields,
                  "01 02 %04X%04X%04X%04X %04X%04X%04X%04X %04X%04X%04X%04X %04X%04X", inner.top, inner.left,
                  inner.bottom, inner.right, back.top, back.left, back.bottom, back.right, frame.top, frame.left,
                  frame.bottom, frame.right, group->GetCaptionPosition().v, group->GetCaptionPosition().h);
    const Bytes own = Concat({Hex(fields), Text("Size"), Hex("00000000 00000000 00")});
    ASSERT_GT(record.size(), own.size());
    // Only the tail is compared, so the length of the branching block in front does not matter.
    EXPECT_EQ(Bytes(record.end() - static_cast<std::ptrdiff_t>(own.size()), record.end()), own);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[1], 1) << "then the branching control's version";

    std::unique_ptr<Group> read = ReadBack<Group>(record);
    EXPECT_EQ(read->GetStyle(), Group::kEtchedIn);
    EXPECT_EQ(read->GetLabelPosition(), Group::kTopCentre);
    EXPECT_STREQ(read->GetLabel().CStr(), "Size");
    EXPECT_EQ(read->GetCaptionPosition(), group->GetCaptionPosition());

    // With an unexpected first byte the group's fields are not taken from the record: style,
    // position and frame stay at their defaults, although the bytes behind it are intact.
    Bytes other = record;
    other[0] = 2;
    std::unique_ptr<Group> defaults = ReadBack<Group>(other);
    EXPECT_EQ(defaults->GetStyle(), 0);
    EXPECT_EQ(defaults->GetLabelPosition(), 0);
    EXPECT_EQ(defaults->GetFrameRect(), FWRect());
}

TEST_F(GroupTest, StyleAndPositionAreStoredAndTheNextLayoutUsesThem)
{
    Group* group = Make(FWRect(10, 10, 200, 100), "Caption", Group::kTopLeft, Group::kColorBevel);
    group->SetStyle(Group::kEtchedOut);
    group->SetLabelPosition(Group::kBottomCentre);
    EXPECT_EQ(group->GetStyle(), Group::kEtchedOut);
    EXPECT_EQ(group->GetLabelPosition(), Group::kBottomCentre);
    EXPECT_EQ(group->GetFrameRect(), FWRect(10, 10, 200, 100)) << "laid out only by SetRect";
    // Setting the same rectangle again still lays the group out, so this is the way to apply a
    // changed style or position. The bottom caption then moves the frame up to 100 - 5 = 95 and
    // puts the caption point at 100 - 2 = 98.
    group->SetRect(group->Rect());
    EXPECT_EQ(group->GetFrameRect(), FWRect(10, 10, 200, 95));
    EXPECT_EQ(group->GetCaptionPosition().v, 98);
}
