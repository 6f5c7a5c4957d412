// The picture box's settings dialog: the image id in control 14, the image looked up on OK
// ('argb' before 'cicn' and 'PICT', the placeholder for 17, for none and for an image without
// pixels), the box sized to its image at the typed corner, the references the box holds,
// Cancel, and a whole run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWResourceFile.h"
#include "PictureBox.h"
#include "PictureBoxDlg.h"

#include <gtest/gtest.h>

using namespace SettingsTest;

namespace {

constexpr uint32_t kArgb = FWResMakeType("argb");
constexpr uint32_t kPict = FWResMakeType("PICT");

int32_t References(int32_t id, uint32_t type)
{
    return DiskImageCache::Get().ReferenceCount(id, type);
}

class PictureBoxDlgTest : public SettingsDialogTest {
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        box = WidgetTest::AddToTree<PictureBox>(*host);
        box->Init(host.get(), FWRect(30, 40, 100, 100), 3001, kArgb);
        box->SetID(1003);
    }
    // Confirms the dialog with the id and the corner; the other edges are typed wrong.
    void Confirm(const char* id, const char* left = "30", const char* top = "40")
    {
        auto dialog = OpenSettings<PictureBoxDlg>(*box);
        SetField(*dialog, PictureBoxDlg::kImageField, id);
        SetEdges(*dialog, 6, left, top, "500", "-3");
        EXPECT_TRUE(HitOK(*dialog));
    }

    PictureBox* box = nullptr;
};

}  // namespace

TEST_F(PictureBoxDlgTest, TheDialogShowsTheIDsAndItsLayoutHoldsItsControls)
{
    auto dialog = OpenSettings<PictureBoxDlg>(*box);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "PictureBox (ID:1003)");
    EXPECT_EQ(FieldText(*dialog, 14), "3001");
    EXPECT_EQ(FieldText(*dialog, 10), "10") << "the box is its PICT's 8 plus 2 wide";
    ExpectLayoutContract(*dialog, {{13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"},
                                   {9, "EditText"}, {10, "EditText"}, {11, "EditText"}, {14, "EditText"}});
    WidgetTest::Shoot(*dialog, "PictureBoxDlgTest_Dialog");
}

TEST_F(PictureBoxDlgTest, OKLooksTheImageUpAndTheBoxTakesItsSizeAtTheTypedCorner)
{
    struct Case {
        const char* id;
        int32_t storedID;
        int32_t resID;
        uint32_t type;
        int16_t width, height;
    } const cases[] = {
        {"3000", 3000, 3000, kArgb, 6, 5},  // 'argb' before 'PICT'
        {"3001", 3001, 3001, kPict, 10, 10},
        {"17", 17, 17, kArgb, 18, 18},     // the placeholder, 16 x 16
        {"0", 0, 17, kArgb, 18, 18},
        {"4242", 4242, 17, kArgb, 18, 18},  // no image of the three types
        {"3002", 3002, 17, kArgb, 18, 18},  // an image without pixels
    };
    for (const Case& c : cases) {
        Confirm(c.id, "12", "-7");
        ASSERT_NE(box->GetImage(), nullptr) << c.id;
        EXPECT_EQ(box->GetImageID(), c.storedID) << c.id;
        EXPECT_EQ(box->GetImage()->GetResID(), c.resID) << c.id;
        EXPECT_EQ(box->GetImage()->GetResType(), c.type) << c.id;
        EXPECT_EQ(box->Rect(), FWRect(12, -7, static_cast<int16_t>(12 + c.width), static_cast<int16_t>(-7 + c.height)))
            << c.id;
        EXPECT_EQ(box->GetResourceType(), kArgb) << "the image type stays";
    }
    EXPECT_EQ(References(3002, kArgb), 0) << "the image without pixels was given back";
}

TEST_F(PictureBoxDlgTest, TheBoxHoldsOneReferenceToItsImageAndGivesUpTheOneItReplaces)
{
    Confirm("3000");
    Confirm("3000");
    EXPECT_EQ(References(3000, kArgb), 1) << "confirmed twice, shared once";
    EXPECT_EQ(References(3001, kPict), 0);
    const int32_t placeholder = References(17, kArgb);
    Confirm("17");
    EXPECT_EQ(References(3000, kArgb), 0) << "the own image is released";
    EXPECT_EQ(References(17, kArgb), placeholder + 1);
    Confirm("17");
    EXPECT_EQ(References(17, kArgb), placeholder + 1) << "17 again takes no further reference";
    EXPECT_EQ(References(17, kPict), 0) << "17 is looked up as nothing else";
}

TEST_F(PictureBoxDlgTest, CancelLeavesTheIDAndTheImage)
{
    DiskImage* image = box->GetImage();
    const FWRect rect = box->Rect();
    const WidgetTest::Bytes record = WidgetTest::RecordOf(*box);
    auto dialog = OpenSettings<PictureBoxDlg>(*box);
    TypeFresh(*dialog, 14, "3000");
    TypeFresh(*dialog, 6, "90");
    EXPECT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(box->GetImageID(), 3001);
    EXPECT_EQ(box->GetImage(), image);
    EXPECT_EQ(box->Rect(), rect);
    EXPECT_EQ(WidgetTest::RecordOf(*box), record);
}

TEST_F(PictureBoxDlgTest, EditSettingsRunsTheDialogThroughTheModalLoop)
{
    const RunResult run = RunEditSettings(*box, 14, "\b\b\b\b3000");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "PictureBox (ID:1003)");
    EXPECT_EQ(box->GetImageID(), 3000);
    EXPECT_EQ(box->Rect(), FWRect(30, 40, 36, 45));
}
