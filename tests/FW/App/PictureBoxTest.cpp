// Picture boxes: the view takes its image's size, the placeholder for ids that name no
// image, SetImage, and the record.

#include "WidgetTestSupport.h"

#include "DiskImage.h"
#include "FWResourceFile.h"
#include "PictureBox.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WidgetTest;

namespace {

constexpr uint32_t kArgb = FWResMakeType("argb");

class PictureBoxTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    PictureBox* Make(const FWRect& rect, int32_t id)
    {
        PictureBox* box = AddToTree<PictureBox>(*window);
        box->Init(window.get(), rect, id, kArgb);
        return box;
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(PictureBoxTest, TheViewTakesItsImagesSizeWithAMargin)
{
    // The note icon is 32 x 32.
    PictureBox* box = Make(FWRect(10, 20, 200, 25), 140);
    ASSERT_NE(box->GetImage(), nullptr);
    EXPECT_EQ(box->GetImage()->GetResID(), 140);
    // The image sets the size and the given rectangle only the top left corner: 10 + 32 + 2 = 44
    // and 20 + 32 + 2 = 54.
    EXPECT_EQ(box->Rect(), FWRect(10, 20, 44, 54));
    // The margin is 1 on each side, so the image starts one in from the view's corner.
    EXPECT_EQ(box->GetImageRect(), FWRect(11, 21, 43, 53));
    EXPECT_EQ(box->ConstrainHandle(1), 9);
    EXPECT_EQ(box->ConstrainHandle(7), 9);
    EXPECT_TRUE(box->IsContainer());
    EXPECT_FALSE(box->IsBranching());
    FWEvent press = PressEvent(*window, FWPoint(20, 30));
    box->MouseDown(press);
    EXPECT_EQ(window->hits.size(), 1u);
}

TEST_F(PictureBoxTest, IdsThatNameNoImageShowThePlaceholder)
{
    // 17 is the placeholder's own id; the other three name no image and must end up with the same
    // one.
    for (int32_t id : {0, -4, 17, 4242}) {
        PictureBox* box = Make(FWRect(10, 10, 20, 20), id);
        ASSERT_NE(box->GetImage(), nullptr) << id;
        EXPECT_EQ(box->GetImage()->GetResID(), 17) << id;
        EXPECT_EQ(box->Rect(), FWRect(10, 10, 28, 28)) << id << ": the placeholder's 16 x 16 and the margin";
    }
    // SetImage: below 1 no image and the rectangle stays; another id takes its size.
    PictureBox* box = Make(FWRect(10, 10, 20, 20), 140);
    box->SetImage(0);
    EXPECT_EQ(box->GetImage(), nullptr);
    EXPECT_EQ(box->Rect(), FWRect(10, 10, 44, 44));
    // The corner stays and the size follows the new image: 10 + 12 + 2 = 24.
    box->SetImage(131);
    EXPECT_EQ(box->Rect(), FWRect(10, 10, 24, 24)) << "the OK icon's 12 x 12";
    EXPECT_EQ(box->GetImageID(), 131);
}

TEST_F(PictureBoxTest, TheRecordKeepsTheRectanglesAndLooksTheImageUpAgain)
{
    PictureBox* box = Make(FWRect(10, 20, 0, 0), 142);
    const Bytes base = BaseRecordOf(*box);
    const Bytes record = RecordOf(*box);
    // After the base record come the id in four bytes, 0x8E = 142, and the image rectangle as top,
    // left, bottom, right: 21, 11, 53, 43.
    EXPECT_EQ(record, Concat({Hex("01"), base, Hex("0000008E 0015 000B 0035 002B")}));

    std::unique_ptr<PictureBox> read = ReadBack<PictureBox>(record);
    EXPECT_EQ(read->GetImageID(), 142);
    EXPECT_EQ(read->GetResourceType(), kArgb);
    EXPECT_EQ(read->GetImageRect(), FWRect(11, 21, 43, 53));
    ASSERT_NE(read->GetImage(), nullptr);
    EXPECT_EQ(read->GetImage()->GetResID(), 142);

    Bytes placeholder = record;
    // The rectangle takes the last 8 bytes, so the ninth from the end is the low byte of the id.
    // The id's other bytes are zero already.
    placeholder[placeholder.size() - 9] = 17;
    EXPECT_EQ(ReadBack<PictureBox>(placeholder)->GetImage()->GetResID(), 17);
    // Id 0 acts differently here than in SetImage, which leaves the box without an image.
    Bytes none = record;
    none[none.size() - 9] = 0;
    EXPECT_EQ(ReadBack<PictureBox>(none)->GetImage()->GetResID(), 17) << "read with id 0: the placeholder";

    Bytes other = record;
    // With a first byte other than 1 the box's own fields keep their defaults, while the base part
    // is still read, as the equal rectangle shows.
    other[0] = 2;
    std::unique_ptr<PictureBox> defaults = ReadBack<PictureBox>(other);
    EXPECT_EQ(defaults->GetImageID(), 0);
    EXPECT_EQ(defaults->Rect(), box->Rect());
}
