// Carrowind's dialogs in a test application with Carrowind's own resource file: the layouts'
// contracts (control ids and classes), the import settings and the export dialog over a model
// read into the model memory, the proposed export names, the menu and the flows' hold on it.

#include "ApplicationTestSupport.h"
#include "WidgetTestSupport.h"
#include "ViewsInArea.h"

#include "../Core/TranslationSession.h"
#include "GL/GLTestSupport.h"

#include "CarrowindFWApp.h"
#include "ExportDlg.h"
#include "ExportModelCommand.h"
#include "PreferencesDlg.h"
#include "SplashDlg.h"
#include "TranslateDlg.h"

#include "CancelButton.h"
#include "CheckBox.h"
#include "EditText.h"
#include "FWEventDispatcher.h"
#include "FWFilePath.h"
#include "FWInputSource.h"
#include "FWMenuMgr.h"
#include "FWOpMenu.h"
#include "FWViewFactories.h"
#include "Group.h"
#include "HV_GLView.h"
#include "InstalledFormats.h"
#include "ModelGroup.h"
#include "ModelMemory.h"
#include "ModelPolygon.h"
#include "OKButton.h"
#include "Popup.h"
#include "PreviewDrawing.h"
#include "PolygonEditing.h"
#include "PushButton.h"
#include "StaticText.h"
#include "TestFiles.h"
#include "TranslationDispatch.h"
#include "TypeDetection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

template <class View>
View* ViewOf(FWWindow& window, int32_t id)
{
    return dynamic_cast<View*>(window.ViewMngr().FindViewByID(id));
}

template <class View>
int32_t CountOf(FWWindow& window)
{
    int32_t count = 0;
    PreorderTraversal<FWView> walk(window.ViewMngr().GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        count += dynamic_cast<View*>(view) ? 1 : 0;
    return count;
}

std::string TextOf(FWWindow& window, int32_t id)
{
    StaticText* text = ViewOf<StaticText>(window, id);
    return text ? text->GetText().CStr() : "<none>";
}

class CarrowindDialogTest : public TranslationSession {
protected:
    static void SetUpTestSuite()
    {
        FWRegisterFrameworkViews();
        InstallFormatEntries();
        HV_GLViewRegisterFactory();
    }
    void SetUp() override
    {
        TranslationSession::SetUp();
        fFolder = AppTest::ScratchFolder("CarrowindDialogs");
    }

    // Reads the text as a model file of that name into the model memory, as the import flow
    // does.
    void Import(const char* name, const char* text)
    {
        const std::string path = fFolder + "\\" + name;
        WriteWholeFile(path, text);
        const FWFilePath file(path.c_str());
        const int16_t code = DetectFileType(file, true);
        ASSERT_NE(code, 0) << name;
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
        NameInputFile(file);
        ASSERT_TRUE(ImportByType(file, code)) << name;
        CompactModel();
    }

    std::string fFolder;
};

const char* const kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

// The coordinates of the first polygon, vertex by vertex.
std::vector<float> FirstPolygon()
{
    std::vector<float> points;
    const ModelGroup* group = gModelMemory.firstGroup;
    if (!group)
        return points;
    const ModelPolygon* polygon = group->polygons;
    for (int32_t i = 1; i <= polygon->vertexCount; ++i) {
        const ModelCoordinate* c = PolygonVertexAt(polygon, i)->coordinate;
        points.insert(points.end(), c->position, c->position + 3);
    }
    return points;
}

TEST_F(CarrowindDialogTest, TheImportLayoutHoldsTheControlsTheDialogAddresses)
{
    TranslateDlg dialog(nullptr, state);
    ASSERT_NE(ViewOf<Popup>(dialog, 3), nullptr);
    // Item 0 recognises each file's type; item k reads with import code k + 1, up to 30.
    EXPECT_EQ(ViewOf<Popup>(dialog, 3)->CountItems(), 30);
    for (int32_t id : {5, 6, 7, 12, 13, 14, 16, 17, 19, 22, 23, 24, 27})
        EXPECT_NE(ViewOf<CheckBox>(dialog, id), nullptr) << id;
    for (int32_t id : {8, 10, 18, 21})
        EXPECT_NE(ViewOf<EditText>(dialog, id), nullptr) << id;
    EXPECT_EQ(CountOf<OKButton>(dialog), 1);
    EXPECT_EQ(CountOf<CancelButton>(dialog), 1);
    EXPECT_STREQ(dialog.GetTitle().CStr(), "Import Model settings");
}

TEST_F(CarrowindDialogTest, TheExportLayoutHoldsTheControlsTheDialogAddresses)
{
    Import("quad.obj", kQuad);
    ExportDlg dialog(nullptr, state);
    ASSERT_NE(ViewOf<Popup>(dialog, 5), nullptr);
    EXPECT_EQ(ViewOf<Popup>(dialog, 5)->CountItems(), 13);
    for (int32_t id = 6; id <= 13; ++id)
        EXPECT_NE(ViewOf<CheckBox>(dialog, id), nullptr) << id;
    EXPECT_NE(ViewOf<EditText>(dialog, 14), nullptr);
    for (int32_t id : {16, 25, 26, 27, 28, 29, 30, 31})
        EXPECT_NE(ViewOf<StaticText>(dialog, id), nullptr) << id;
    EXPECT_NE(ViewOf<Group>(dialog, 32), nullptr);
    EXPECT_NE(ViewOf<HV_GLView>(dialog, 33), nullptr);
    EXPECT_NE(dialog.ViewMngr().FindViewByID(34), nullptr);
    for (int32_t id = 35; id <= 42; ++id) {
        PushButton* button = ViewOf<PushButton>(dialog, id);
        EXPECT_TRUE(button && !dynamic_cast<OKButton*>(button) && !dynamic_cast<CancelButton*>(button)) << id;
    }
    EXPECT_EQ(CountOf<OKButton>(dialog), 1);
    EXPECT_EQ(CountOf<CancelButton>(dialog), 1);
    EXPECT_TRUE(ViewOf<Group>(dialog, 32)->GetReportContextHits());
    EXPECT_STREQ(dialog.GetTitle().CStr(), "Export Model settings");
}

TEST_F(CarrowindDialogTest, TheImportSettingsOpenOnDetectionAndStoreOnlyWhenAccepted)
{
    state->chosenImportType = 5;
    state->skipNormals = 0;
    state->weldScale = 7.0;
    {
        TranslateDlg dialog(nullptr, state);
        EXPECT_EQ(Popup::GItemSelected(&dialog, 3), 0);
        // Box 19 shows the normal fixes that are made: checked while they are not skipped.
        EXPECT_EQ(CheckBox::GGetState(&dialog, 19, nullptr), 1);
        Shoot(dialog, "CarrowindDialogTest_ImportSettings");
        // Nothing is stored until OK.
        Popup::GSetItemSelected(&dialog, 3, 4);
        EXPECT_EQ(state->chosenImportType, 5);
        // A tolerance of 0 asks for exact matching and leaves the scale as it was.
        ASSERT_TRUE(dialog.Accept(nullptr));
        EXPECT_EQ(state->chosenImportType, 4);
        EXPECT_EQ(state->weldTolerance, 0.0);
        EXPECT_EQ(state->exactMatching, 1);
        EXPECT_EQ(state->weldScale, 7.0);
        EXPECT_EQ(state->skipNormals, 0);
    }
    state->skipNormals = 1;
    state->smoothingAngle = 0.1;
    {
        TranslateDlg dialog(nullptr, state);
        EXPECT_EQ(Popup::GItemSelected(&dialog, 3), 0);
        EXPECT_EQ(CheckBox::GGetState(&dialog, 19, nullptr), 0);
        GSetFloat(&dialog, 8, 0.5f);
        ASSERT_TRUE(dialog.Accept(nullptr));
        EXPECT_EQ(state->weldTolerance, 0.5);
        EXPECT_EQ(state->exactMatching, 0);
        EXPECT_EQ(state->weldScale, 2.0);
        EXPECT_EQ(state->chosenImportType, 0);
        // The number fields pass through single precision.
        EXPECT_EQ(state->smoothingAngle, static_cast<double>(0.1f));
    }
}

TEST_F(CarrowindDialogTest, TheExportDialogShowsTheCountsOffersItsOwnFormatAndStoresUnchangedOptions)
{
    Import("quad.obj", kQuad);
    state->exportType = 9;
    const TranslationState before = *state;
    for (int run = 0; run < 2; ++run) {
        ExportDlg dialog(nullptr, state);
        EXPECT_EQ(TextOf(dialog, 16), "4");
        EXPECT_EQ(TextOf(dialog, 25), "1");
        EXPECT_EQ(TextOf(dialog, 26), "1");
        EXPECT_EQ(TextOf(dialog, 30), "1");   // one quadrilateral
        EXPECT_EQ(Popup::GItemSelected(&dialog, 5), 2) << "run " << run;
        if (run == 0) {
            HV_GLView* view = ViewOf<HV_GLView>(dialog, 33);
            ASSERT_NE(view, nullptr);
            GLTest::ShootWithGLView(dialog, *view, "CarrowindDialogTest_ExportDialog",
                                    [&] { PreviewDrawProc(view); });
            // Another format chosen the first time does not carry over.
            Popup::GSetItemSelected(&dialog, 5, 9);
            ASSERT_TRUE(dialog.Validate(nullptr));
            EXPECT_EQ(state->exportType, 9);
        } else {
            ASSERT_TRUE(dialog.Validate(nullptr));
            EXPECT_EQ(state->exportType, 2);
        }
        DeletePreviewLists();
    }
    EXPECT_EQ(state->exportFaces, before.exportFaces);
    EXPECT_EQ(state->exportLines, before.exportLines);
    EXPECT_EQ(state->exportPoints, before.exportPoints);
    EXPECT_EQ(state->exportEdges, before.exportEdges);
    EXPECT_EQ(state->exportVertices, before.exportVertices);
    EXPECT_EQ(state->exportBreakLarge, before.exportBreakLarge);
    EXPECT_EQ(state->exportNoProgress, before.exportNoProgress);
    EXPECT_EQ(state->exportSpareOption, before.exportSpareOption);
    EXPECT_EQ(state->maxPolygonSize, before.maxPolygonSize);
}

TEST_F(CarrowindDialogTest, ReorientationChangesTheModelAtOnceAndCancelKeepsTheSettings)
{
    Import("quad.obj", kQuad);
    const std::vector<float> original = FirstPolygon();
    ASSERT_EQ(original.size(), 12u);
    ExportDlg dialog(nullptr, state);
    // Reversing twice gives every polygon its orientation back.
    dialog.HandleViewHit(dialog.ViewMngr().FindViewByID(42));
    EXPECT_NE(FirstPolygon(), original);
    dialog.HandleViewHit(dialog.ViewMngr().FindViewByID(42));
    EXPECT_EQ(FirstPolygon(), original);
    // A swap of x and y stays after Cancel, and the settings stay as they were.
    state->exportType = 9;
    dialog.HandleViewHit(dialog.ViewMngr().FindViewByID(35));
    std::vector<float> swapped = original;
    for (size_t i = 0; i < swapped.size(); i += 3)
        std::swap(swapped[i], swapped[i + 1]);
    EXPECT_EQ(FirstPolygon(), swapped);
    FWView* cancel = nullptr;
    PreorderTraversal<FWView> walk(dialog.ViewMngr().GetViewTree(), false);
    for (FWView* view = walk.First(); view && !cancel; view = walk.Next())
        if (dynamic_cast<CancelButton*>(view))
            cancel = view;
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(dialog.HandleViewHit(cancel));
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_EQ(state->exportType, 9);
    EXPECT_EQ(FirstPolygon(), swapped);
    // A click on the preview's frame is not the dialog's.
    EXPECT_FALSE(dialog.HandleViewHit(dialog.ViewMngr().FindViewByID(32)));
    DeletePreviewLists();
}

TEST_F(CarrowindDialogTest, GrowingTheWindowGrowsThePreviewAndItsFrameAndMovesTheCorner)
{
    Import("quad.obj", kQuad);
    ExportDlg dialog(nullptr, state);
    const FWRect opening = dialog.GetContentRect();
    // Never below the size it opened at.
    EXPECT_EQ(dialog.GetSizeLimits().left, opening.Width());
    EXPECT_EQ(dialog.GetSizeLimits().top, opening.Height());
    const FWRect preview = dialog.ViewMngr().FindViewByID(33)->Rect();
    const FWRect frame = dialog.ViewMngr().FindViewByID(32)->Rect();
    const FWRect corner = dialog.ViewMngr().FindViewByID(34)->Rect();
    const FWRect reverse = dialog.ViewMngr().FindViewByID(42)->Rect();
    ASSERT_TRUE(dialog.Zoom());
    const FWRect zoomed = dialog.GetContentRect();
    const int16_t dh = static_cast<int16_t>(zoomed.right - opening.right);
    const int16_t dv = static_cast<int16_t>(zoomed.bottom - opening.bottom);
    ASSERT_GT(dh + dv, 0);
    const FWRect grown = dialog.ViewMngr().FindViewByID(33)->Rect();
    EXPECT_EQ(grown.left, preview.left);
    EXPECT_EQ(grown.top, preview.top);
    EXPECT_EQ(grown.right, preview.right + dh);
    EXPECT_EQ(grown.bottom, preview.bottom + dv);
    const FWRect grownFrame = dialog.ViewMngr().FindViewByID(32)->Rect();
    EXPECT_EQ(grownFrame.right, frame.right + dh);
    EXPECT_EQ(grownFrame.bottom, frame.bottom + dv);
    const FWRect moved = dialog.ViewMngr().FindViewByID(34)->Rect();
    EXPECT_EQ(moved.left, corner.left + dh);
    EXPECT_EQ(moved.top, corner.top + dv);
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(42)->Rect(), reverse);
    // Back to the opening size: everything where it was.
    ASSERT_TRUE(dialog.Zoom());
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(33)->Rect(), preview);
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(34)->Rect(), corner);
    DeletePreviewLists();
}

namespace {

// Posts a press at a client point of the dialog, with the scripted mouse held down there and
// then moved by (dh, dv) in two steps before the release, and dispatches the event that the
// press becomes, as the dialog's loop does.
FWEvent PressAndDrag(ExportDlg& dialog, ScriptedInputSource& input, FWPoint client, int16_t dh, int16_t dv)
{
    FWPoint global(static_cast<int16_t>(client.h - dialog.SideInset()),
                   static_cast<int16_t>(client.v - dialog.TopInset()));
    dialog.LocalToGlobal(global);
    input.Now().MouseAtFrame(global.h, global.v).Press(VK_LBUTTON);
    input.Then().MouseAtFrame(global.h + dh / 2, global.v + dv / 2).Later(17);
    input.Then().MouseAtFrame(global.h + dh, global.v + dv).Later(17);
    input.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    PostMessageA(dialog.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.h, client.v));
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    dispatcher.WakeUp();
    FWEvent event;
    dispatcher.GetNextEvent(event);
    if (event.window == &dialog)
        dispatcher.DispatchEvent(event);
    return event;
}

// How many pixels of a client rectangle differ from the colour, in a shot of the whole
// native window (its border one pixel wide).
int32_t PixelsOtherThan(const FrameworkTest::WindowPixels& pixels, const FWRect& rect, uint32_t color)
{
    int32_t count = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
            count += pixels.At(x + 1, y + 1) != color;
    return count;
}

} // namespace

// The dialog as a user works it: a press in its grow box, posted to its window and handed
// on as its loop hands events on, grows it with the preview, its frame and the corner
// control; a click on its zoom box zooms it. Shots before and after; where the system shows
// no OpenGL in the preview's child window, the preview shows the window's background.
TEST_F(CarrowindDialogTest, TheGrowBoxAndTheZoomBoxResizeTheDialogThroughItsEvents)
{
    Import("quad.obj", kQuad);
    ExportDlg dialog(nullptr, state);
    FrameworkTest::PumpPending();
    const FWRect opening = dialog.GetContentRect();
    const FWRect preview = dialog.ViewMngr().FindViewByID(33)->Rect();
    const FWRect frame = dialog.ViewMngr().FindViewByID(32)->Rect();
    const FWRect corner = dialog.ViewMngr().FindViewByID(34)->Rect();

    // The title strip holds the zoom box and no close box.
    int32_t zoomIndex = -1;
    for (int32_t i = 0; i < dialog.BoxCount(); ++i) {
        const FWWindow::TitleBox& box = dialog.GetBox(i);
        if (box.key == FWWindow::kZoomBox && box.enabled && box.normal)
            zoomIndex = i;
        if (box.key == FWWindow::kCloseBox)
            EXPECT_FALSE(box.enabled);
    }
    ASSERT_GE(zoomIndex, 0) << "the zoom box has its image";
    FWRect zoomBox;
    dialog.BoxRect(zoomIndex, zoomBox);
    const FrameworkTest::WindowPixels opened = Shoot(dialog, "CarrowindDialogTest_ExportBeforeGrowing");
    const uint32_t strip = opened.At(zoomBox.left - 4 + 1, zoomBox.top + zoomBox.Height() / 2 + 1);
    EXPECT_GT(PixelsOtherThan(opened, zoomBox, strip), zoomBox.Width() * zoomBox.Height() / 2)
        << "the zoom box is drawn on the strip";
    const uint32_t back = FrameworkTest::Rgb(dialog.GetEraseColor().red, dialog.GetEraseColor().green,
                                             dialog.GetEraseColor().blue);
    EXPECT_EQ(PixelAt(opened, dialog, (preview.left + preview.right) / 2, (preview.top + preview.bottom) / 2), back)
        << "the preview's area holds its background";

    FWRect grow;
    dialog.GrowBoxRect(8, 8, grow);
    ScriptedInputSource growing(100000);
    const FWEvent press = PressAndDrag(dialog, growing,
                                       FWPoint(static_cast<int16_t>(grow.left + 4 + dialog.SideInset()),
                                               static_cast<int16_t>(grow.top + 4 + dialog.TopInset())),
                                       60, 40);
    ASSERT_EQ(press.type, FWEvent::kResize);
    const FWRect grown = dialog.GetContentRect();
    EXPECT_EQ(grown.Width(), opening.Width() + 60);
    EXPECT_EQ(grown.Height(), opening.Height() + 40);
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(33)->Rect(),
              FWRect(preview.left, preview.top, static_cast<int16_t>(preview.right + 60),
                     static_cast<int16_t>(preview.bottom + 40)));
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(32)->Rect(),
              FWRect(frame.left, frame.top, static_cast<int16_t>(frame.right + 60), static_cast<int16_t>(frame.bottom + 40)));
    FWRect movedCorner = corner;
    movedCorner.Offset(60, 40);
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(34)->Rect(), movedCorner);
    FrameworkTest::PumpPending();
    const FrameworkTest::WindowPixels afterGrowing = Shoot(dialog, "CarrowindDialogTest_ExportAfterGrowing");
    // Nothing is left of the frame at the size it had: its bottom edge under the counts,
    // its right edge above the preview's frame.
    const int16_t w0 = opening.Width(), h0 = opening.Height();
    EXPECT_EQ(PixelsOtherThan(afterGrowing, FWRect(10, static_cast<int16_t>(h0 - 4), 200, static_cast<int16_t>(h0 + 1)), back), 0)
        << "the old bottom edge";
    EXPECT_EQ(PixelsOtherThan(afterGrowing, FWRect(static_cast<int16_t>(w0 - 4), 27, static_cast<int16_t>(w0 + 1), 34), back), 0)
        << "the old right edge";

    // A press on the zoom box (which moved with the right edge), released inside it, zooms
    // to the display and back.
    ScriptedInputSource zooming(200000);
    FWRect zoomBoxGrown;
    dialog.BoxRect(zoomIndex, zoomBoxGrown);
    EXPECT_EQ(zoomBoxGrown.left, zoomBox.left + 60);
    const FWPoint zoomAt(static_cast<int16_t>(zoomBoxGrown.left + zoomBoxGrown.Width() / 2),
                         static_cast<int16_t>(zoomBoxGrown.top + zoomBoxGrown.Height() / 2));
    ASSERT_EQ(PressAndDrag(dialog, zooming, zoomAt, 0, 0).type, FWEvent::kFrameClick);
    const FWRect zoomed = dialog.GetContentRect();
    EXPECT_GT(zoomed.Width(), grown.Width());
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(34)->Rect().right,
              corner.right + zoomed.right - opening.right);
    FrameworkTest::PumpPending();
    Shoot(dialog, "CarrowindDialogTest_ExportZoomed");
    ScriptedInputSource unzooming(300000);
    FWRect zoomBoxNow;
    dialog.BoxRect(zoomIndex, zoomBoxNow);
    ASSERT_EQ(PressAndDrag(dialog, unzooming,
                           FWPoint(static_cast<int16_t>(zoomBoxNow.left + zoomBoxNow.Width() / 2),
                                   static_cast<int16_t>(zoomBoxNow.top + zoomBoxNow.Height() / 2)),
                           0, 0)
                  .type,
              FWEvent::kFrameClick);
    EXPECT_EQ(dialog.GetContentRect().Width(), grown.Width()) << "back to the size it was grown to";
    EXPECT_EQ(dialog.ViewMngr().FindViewByID(34)->Rect(), movedCorner);
    DeletePreviewLists();
}

// Every view of every Carrowind window lies inside the window's view area: each dialog as it
// opens, and the export dialog zoomed too.
TEST_F(CarrowindDialogTest, EveryViewOfEveryWindowLiesInsideItsViewArea)
{
    Import("quad.obj", kQuad);
    const struct {
        const char* window;
        std::function<FWWindow*()> open;
    } windows[] = {
        {"import settings", [&] { return new TranslateDlg(nullptr, state); }},
        {"export settings", [&] { return new ExportDlg(nullptr, state); }},
        {"export settings, zoomed",
         [&] {
             auto* dialog = new ExportDlg(nullptr, state);
             EXPECT_TRUE(dialog->Zoom());
             return dialog;
         }},
        {"preferences", [&] { return new PreferencesDlg(nullptr, state); }},
        {"about box", [&] { return new SplashDlg(nullptr); }},
    };
    for (const auto& entry : windows) {
        std::unique_ptr<FWWindow, WindowDeleter> window(entry.open());
        FrameworkTest::PumpPending();
        EXPECT_EQ(ViewsOutsideTheViewArea(*window), std::vector<std::string>{}) << entry.window;
    }
    DeletePreviewLists();
}

// The suite's own format is named in the export dialog's pop-up as the import dialog's
// pop-up and the progress of a written file name it.
TEST_F(CarrowindDialogTest, TheExportPopupNamesTheSuitesOwnFormatAsTheImportPopupDoes)
{
    Import("quad.obj", kQuad);
    std::string exported, imported;
    {
        ExportDlg dialog(nullptr, state);
        Popup* formats = ViewOf<Popup>(dialog, 5);
        ASSERT_NE(formats, nullptr);
        formats->SetItemSelected(2);
        exported = formats->SelectedItemName()->CStr();
    }
    {
        TranslateDlg dialog(nullptr, state);
        Popup* formats = ViewOf<Popup>(dialog, 3);
        ASSERT_NE(formats, nullptr);
        formats->SetItemSelected(7 - 1);  // import code 7
        imported = formats->SelectedItemName()->CStr();
    }
    EXPECT_EQ(exported, "FACT");
    EXPECT_EQ(exported, imported);
    DeletePreviewLists();
}

TEST_F(CarrowindDialogTest, TheProposedNameIsTheModelsNameWithTheFormatsExtensionCutTo31)
{
    struct Case {
        const char* model;
        int16_t type;
        const char* proposed;
    } const cases[] = {
        {"quad.obj", 2, "quad.obj.fac"},
        {"quad.obj", 0, "quad.obj.dxf"},
        {"quad.obj", 3, "quad.obj.lwo"},
        {"quad.obj", 9, "quad.obj.obj"},
        {"quad.obj", 5, "quad.obj"},
        {"a-model-name-of-29-characters", 3, "a-model-name-of-29-characters.l"},
    };
    for (const Case& c : cases) {
        state->inputName[0] = static_cast<unsigned char>(std::strlen(c.model));
        std::memcpy(state->inputName + 1, c.model, state->inputName[0]);
        state->exportType = c.type;
        FWStr<255> name;
        DefaultExportName(name);
        EXPECT_STREQ(name.CStr(), c.proposed) << c.model << " " << c.type;
    }
}

TEST(CarrowindMenuTest, TheFileMenuHasItsFourCommandsAndTheFlowsHoldOpenAndSave)
{
    InstallCarrowindMenu();
    FWOpMenu* root = FWMenuMgr::Instance().GetMenu();
    ASSERT_NE(root, nullptr);
    FWUserOp* file = root->GetItem(0);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(FWStr<255>(file->GetName()).CStr(), "File");
    struct Item {
        const char* name;
        char key;
    } const items[] = {{"Open", 'O'}, {"Save", 'S'}, {"Preferences...", 'Y'}, {"Quit", 'Q'}};
    FWOpMenu* menu = dynamic_cast<FWOpMenu*>(file);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->CountChildren(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        FWUserOp* op = menu->GetItem(i);
        EXPECT_STREQ(FWStr<255>(op->GetName()).CStr(), items[i].name);
        EXPECT_EQ(op->KeyChar(), items[i].key) << items[i].name;
        EXPECT_EQ(op->KeyModifiers(), 0x100) << items[i].name;
        EXPECT_FALSE(op->TestFlags(FWUserOp::kDisabled)) << items[i].name;
    }
    auto enabled = [&](int32_t id) { return !root->FindItemByID(id)->TestFlags(FWUserOp::kDisabled); };
    EXPECT_FALSE(InCarrowindFlow());
    {
        FlowScope outer;
        EXPECT_TRUE(InCarrowindFlow());
        EXPECT_FALSE(enabled(1));
        EXPECT_FALSE(enabled(2));
        {
            // The export inside an import: Open and Save stay off until the import ends.
            FlowScope inner;
        }
        EXPECT_FALSE(enabled(1));
        EXPECT_FALSE(enabled(2));
    }
    EXPECT_TRUE(enabled(1));
    EXPECT_TRUE(enabled(2));
    EXPECT_FALSE(InCarrowindFlow());
    {
        // The about box holds the shell's documents back and leaves the menu alone.
        FlowScope held(false);
        EXPECT_TRUE(InCarrowindFlow());
        EXPECT_TRUE(enabled(1));
    }
    EXPECT_FALSE(InCarrowindFlow());
}

} // namespace
