// Dividers: the orientation and size that follow from the rectangle, the handle codes, the
// widened hit test and the record.

#include "WidgetTestSupport.h"

#include "Divider.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WidgetTest;

TEST(DividerTest, TheRectangleDecidesTheOrientationAndTheSize)
{
    ReportWindowPtr window = OpenReportWindow();
    struct Case {
        FWRect given;
        bool horizontal;
        FWRect expected;
    };
    const Case cases[] = {
        {FWRect(10, 10, 110, 18), true, FWRect(10, 10, 110, 12)},    // 100 x 8: 100 x 2
        {FWRect(10, 10, 14, 14), false, FWRect(10, 10, 12, 20)},     // 4 x 4: 2 x 10
        {FWRect(10, 10, 40, 40), false, FWRect(10, 10, 12, 40)},     // square: vertical
        {FWRect(10, 10, 15, 12), true, FWRect(10, 10, 20, 12)},      // short: 10 long
    };
    for (const Case& c : cases) {
        Divider* divider = AddToTree<Divider>(*window);
        divider->Init(window.get(), &c.given);
        EXPECT_EQ(divider->IsHorizontal(), c.horizontal);
        EXPECT_EQ(divider->Rect(), c.expected);
    }

    Divider* vertical = AddToTree<Divider>(*window);
    const FWRect tall(50, 10, 52, 90);
    vertical->Init(window.get(), &tall);
    const int32_t verticalCodes[9] = {7, 7, 8, 8, 9, 9, 7, 8, 9};
    for (int32_t code = 1; code <= 9; ++code)
        EXPECT_EQ(vertical->ConstrainHandle(code), verticalCodes[code - 1]) << code;
    EXPECT_EQ(vertical->ConstrainHandle(12), 12);
    // The line is hit one pixel beside it, but not at its corner.
    EXPECT_TRUE(vertical->HitTestWide(FWPoint(52, 40)));
    EXPECT_TRUE(vertical->HitTestWide(FWPoint(50, 40)));
    EXPECT_FALSE(vertical->HitTestWide(FWPoint(53, 40)));
    EXPECT_FALSE(vertical->HitTestWide(FWPoint(50, 10)));

    const Bytes base = BaseRecordOf(*vertical);
    const Bytes record = RecordOf(*vertical);
    EXPECT_EQ(record, Concat({Hex("01"), base, Hex("00")}));
    Bytes flipped = record;
    flipped.back() = 9;
    EXPECT_TRUE(ReadBack<Divider>(flipped)->IsHorizontal());
    EXPECT_EQ(ReadBack<Divider>(flipped)->Rect(), vertical->Rect()) << "not corrected after reading";
    flipped[0] = 2;
    EXPECT_FALSE(ReadBack<Divider>(flipped)->IsHorizontal());
}
