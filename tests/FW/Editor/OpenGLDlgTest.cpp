// The GL view's settings dialog over its layout ('WINT' 104), edited on a plain view: the
// dialog touches only what the GL view has of FWView. The title, the fields, the layout's
// controls and labels, the geometry fields 5 to 10, OK's 16-bit edges and Cancel.

#include "SettingsDialogTestSupport.h"

#include "OpenGLDlg.h"
#include "StaticText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SettingsTest;

namespace {

// Opens a settings dialog on a plain view, edits its numbered fields and compares the view with
// literal values after OK or Cancel. SetUp hangs the view in a new report window with the
// rectangle, ID and name that the expectations are worked out from, so a change there changes the
// figures in the tests. Typed keys make the dialog recompute its geometry fields, while SetField
// changes a text without that, which lets a test put in values that disagree.
class OpenGLDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = WidgetTest::OpenReportWindow(400, 300);
        view = WidgetTest::AddToTree<FWView>(*host);
        view->SetWindow(host.get());
        view->SetRect(FWRect(20, 10, 220, 110));
        view->SetID(1005);
        view->GetName()->Set("preview");
    }

    WidgetTest::ReportWindowPtr host;
    FWView* view = nullptr;
};

}  // namespace

TEST_F(OpenGLDlgTest, TheTitleTheFieldsAndTheLayout)
{
    auto dialog = OpenSettings<OpenGLDlg>(*view);
    ASSERT_TRUE(dialog->HasLayout());
    EXPECT_TRUE(dialog->IsShown()) << "on screen when the constructor returns";
    EXPECT_STREQ(dialog->GetTitle().CStr(), "HV_GLView (ID:1005)");
    // Fields 5 to 8 hold left, top, right and bottom; 9 and 10 hold width and height, 220 - 20 =
    // 200 and 110 - 10 = 100.
    const char* expected[] = {"20", "10", "220", "110", "200", "100"};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(FieldText(*dialog, 5 + i), expected[i]) << "field " << 5 + i;
    EXPECT_EQ(FieldText(*dialog, 12), "preview");
    ExpectLayoutContract(*dialog, {{5, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"},
                                   {9, "EditText"}, {10, "EditText"}, {12, "EditText"}});
    std::vector<std::string> labels;
    for (StaticText* label : ViewsOf<StaticText>(*dialog))
        labels.push_back(label->GetText().CStr());
    // The whole list is compared, so an extra, absent or moved label fails here.
    EXPECT_EQ(labels, (std::vector<std::string>{"Rectangle", "Left:", "Top:", "Right:", "Bott:",
                                                "Event Handling", "Name:"}));
    WidgetTest::Shoot(*dialog, "OpenGLDlgTest_Dialog");
}

TEST_F(OpenGLDlgTest, TheGeometryFieldsStartAtFive)
{
    auto dialog = OpenSettings<OpenGLDlg>(*view);
    TypeFresh(*dialog, 5, "50");
    EXPECT_EQ(FieldText(*dialog, 9), "170") << "a key in the left edge rewrites the width";
    TypeFresh(*dialog, 10, "40");
    EXPECT_EQ(FieldText(*dialog, 8), "50") << "a key in the height rewrites the bottom";
    // Width 1 and bottom 999 contradict the other fields on purpose: a recalculation set off by
    // the key in field 12 would overwrite them.
    SetField(*dialog, 9, "1");
    SetField(*dialog, 8, "999");
    Type(*dialog, 12, "s");
    EXPECT_EQ(FieldText(*dialog, 9), "1") << "the name field is no geometry field";
    EXPECT_EQ(FieldText(*dialog, 8), "999");
    EXPECT_EQ(view->Rect(), FWRect(20, 10, 220, 110)) << "typing touches nothing of the view";

    for (int32_t field : {12, 5, 10}) {
        dialog->ViewMngr().SetFocus(dialog->ViewMngr().FindViewByID(field));
        Key(*dialog, 13);
        Key(*dialog, 27);
        Key(*dialog, '.', 0x100);
        EXPECT_FALSE(dialog->IsDone()) << "Return, Escape and Ctrl+period in field " << field;
    }
}

TEST_F(OpenGLDlgTest, OKStoresTheNameAndTheLowSixteenBitsOfTheEdges)
{
    {
        auto dialog = OpenSettings<OpenGLDlg>(*view);
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(view->Rect(), FWRect(20, 10, 220, 110)) << "OK without edits";
        EXPECT_STREQ(view->GetName()->CStr(), "preview");
    }
    // A number beyond 32 bits stops at the limit, then the low 16 bits are stored as a signed
    // value: 40000 gives 40000 - 65536 = -25536, and 99999999999 becomes 2147483647, whose low
    // bits are -1. Text without a leading number gives 0, and 7x gives 7.
    const TypedEdges cases[] = {
        {"40000", "70000", "text", "99999999999", FWRect(-25536, 4464, 0, -1)},
        {"300", "200", "100", "50", FWRect(300, 200, 100, 50)},
        {"", "-40000", "7x", "65536", FWRect(0, 25536, 7, 0)},
    };
    for (const TypedEdges& c : cases) {
        auto dialog = OpenSettings<OpenGLDlg>(*view);
        SetField(*dialog, 12, "");
        SetEdges(*dialog, 5, c);
        // Width and height are made to disagree with the edges, so reading them on OK would show
        // in the rectangle.
        SetField(*dialog, 9, "1");
        SetField(*dialog, 10, "1");
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(view->Rect(), c.stored) << c;
        EXPECT_STREQ(view->GetName()->CStr(), "") << "an emptied name";
    }
    EXPECT_EQ(view->GetID(), 1005) << "the ID is never written";
}

TEST_F(OpenGLDlgTest, CancelWritesNothing)
{
    auto dialog = OpenSettings<OpenGLDlg>(*view);
    SetField(*dialog, 12, "other");
    TypeFresh(*dialog, 5, "77");
    TypeFresh(*dialog, 10, "3");
    EXPECT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(view->Rect(), FWRect(20, 10, 220, 110));
    EXPECT_STREQ(view->GetName()->CStr(), "preview");
}
