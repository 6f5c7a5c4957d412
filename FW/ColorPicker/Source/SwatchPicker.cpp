/*
 * Shows a swatch as a grid of cells to pick colours from, and a pop-up that chooses the swatch or
 * runs a command on the program's list. Clicks and drags become cell indexes through HitTest, and
 * PickCell hands the colour to the picker, which reports it. Pop-up choices arrive in
 * HandleViewHit and go to SelectSwatch or DoCommand. The swatches belong to the list from
 * ProgramSwatches, so the list, the menu items, fSwatch and the display's pointer have to change
 * together. Display and pop-up exist only between BuildControls and Detach, and their pointers are
 * null otherwise.
 */
#include "SwatchPicker.h"

#include "FWApp.h"
#include "FWCursors.h"
#include "FWDynamicString.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWException.h"
#include "FWFilePath.h"
#include "FWFileRequest.h"
#include "FWFileType.h"
#include "FWInputSource.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWPopupMenu.h"
#include "FWReporting.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWUserMsg.h"
#include "FWUserOp.h"
#include "FWWindow.h"
#include "Popup.h"
#include "Scroller.h"
#include "Swatch.h"
#include "SwatchFiles.h"
#include "SwatchStore.h"
#include "WidgetSupport.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kCell = 10;
constexpr int32_t kPerRow = 14;
constexpr int32_t kRowsInView = 8;

// Adding a whole row's worth before dividing keeps a free place after the last colour: 13 colours
// give 1 row, 14 give 2 and none gives 1.
int32_t RowsFor(int32_t count) { return (count + kPerRow) / kPerRow; }

FWColor CellColor(const RGBTriple& c) { return FWColor(255, c.red, c.green, c.blue); }

} // namespace

// ---- the grid -----------------------------------------------------------------------------

CSwatchDisplay::CSwatchDisplay(FWWindow* window, SwatchPicker* picker)
    : fPicker(picker), fSwatch(nullptr), fScroller(nullptr), fFirstRow(0), fVisibleRows(0),
      fPick(FWGetColorCursor(11001)), fAdd(FWGetColorCursor(11002)), fRemove(FWGetColorCursor(11003)),
      fShown(nullptr)
{
    SetWindow(window);
}

CSwatchDisplay::~CSwatchDisplay()
{
    // fShown only points at one of these three, and the scroller belongs to the picker, so neither
    // is released here.
    FWDisposeCursor(fPick);
    FWDisposeCursor(fAdd);
    FWDisposeCursor(fRemove);
}

void CSwatchDisplay::Init(const FWRect& box, Swatch* swatch)
{
    // Stored before SetRect, which hands fSwatch to SetSwatch. The scroller is also made first so
    // that SetRect can place it; its rectangle here is not its final position.
    fSwatch = swatch;
    fScroller = new Scroller(Window(), FWRect(0, 0, 7, 81));
    if (fPicker)
        fPicker->AddControl(fScroller);
    fScroller->SetEventHandler(this);
    SetRect(box);
}

void CSwatchDisplay::SetRect(const FWRect& box)
{
    // Only the box's top left corner counts. A box at 100, 50 gives a view from 101, 51 to 242,
    // 132, which is 14 and 8 cells of 10 pixels plus a closing line. The scroller starts on the
    // view's last column of pixels, at 241, and is 7 wide.
    const FWRect rect(static_cast<int16_t>(box.left + 1), static_cast<int16_t>(box.top + 1),
                      static_cast<int16_t>(box.left + 142), static_cast<int16_t>(box.top + 82));
    FWView::SetRect(rect);
    if (fScroller)
        fScroller->SetRect(FWRect(static_cast<int16_t>(rect.right - 1), static_cast<int16_t>(box.top + 1),
                                  static_cast<int16_t>(rect.right + 6), static_cast<int16_t>(box.top + 82)));
    SetSwatch(fSwatch);
}

void CSwatchDisplay::Rows(int32_t count)
{
    // For 30 colours there are 3 rows, all shown; for 200 there are 15, with 8 shown and the
    // scroller reaching the rest.
    const int32_t rows = RowsFor(count);
    if (fScroller)
        fScroller->SetRange(kRowsInView, rows);
    fVisibleRows = std::min(rows, kRowsInView);
}

void CSwatchDisplay::SetSwatch(Swatch* swatch)
{
    fSwatch = swatch;
    fFirstRow = 0;
    Rows(fSwatch ? fSwatch->Count() : 0);
    if (fScroller) {
        fScroller->SetValue(0);
        fScroller->UpdateThumb();
        fScroller->Invalidate();
    }
    Invalidate();
}

int32_t CSwatchDisplay::HitTest(FWPoint point) const
{
    FWRect inner = Rect();
    inner.Inset(1, 1);
    if (!inner.Contains(point) || !fSwatch)
        return kOutside;
    const FWRect& r = Rect();
    const int32_t column = (point.h - (r.left + 1)) / kCell;
    if (column >= kPerRow)
        return kOutside;
    // Measured from the first pixel inside the border. With row 2 at the top, a point 25 across
    // and 33 down lies in column 2 and row 3 of the view: 3 * 14 + 2 + 14 * 2 = 72.
    const int32_t i = ((point.v - (r.top + 1)) / kCell) * kPerRow + column + kPerRow * fFirstRow;
    // Every empty cell in view counts as free, not just the one after the last colour.
    return i < fSwatch->Count() ? i : kFree;
}

void CSwatchDisplay::AddCurrentColor()
{
    if (!fSwatch || !fPicker || fSwatch->Count() >= Swatch::kMaxColors)
        return;
    const FWFloatColor& c = fPicker->Color();
    // Held to 0 to 1 before scaling, since a float outside the byte's range has no defined
    // conversion; the fraction is dropped, so 0.5 gives 127.
    auto byte = [](float v) { return static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, v)) * 255.0f); };
    const int32_t count = fSwatch->Count();
    fSwatch->SetCount(count + 1);
    // Taken after SetCount, which may move the colours in memory.
    RGBTriple& added = fSwatch->ColorAt(count);
    added.red = byte(c.red);
    added.green = byte(c.green);
    added.blue = byte(c.blue);
    Rows(count + 1);
    if (fScroller) {
        fScroller->UpdateThumb();
        fScroller->Invalidate();
    }
    Invalidate();
}

void CSwatchDisplay::RemoveColor(int32_t index)
{
    if (!fSwatch || index < 0 || index >= fSwatch->Count())
        return;
    const int32_t count = fSwatch->Count();
    for (int32_t i = index; i + 1 < count; ++i)
        fSwatch->ColorAt(i) = fSwatch->ColorAt(i + 1);
    fSwatch->SetCount(count - 1);
    const int32_t rows = RowsFor(count - 1);
    if (rows <= kRowsInView) {
        fVisibleRows = rows;
        fFirstRow = 0;
    } else {
        fVisibleRows = kRowsInView;
        // Keeps the last page full when a row goes. At 126 colours there are 10 rows; with row 2
        // at the top, removing one leaves 9, and since 9 < 2 + 8 the top row becomes 1.
        if (fFirstRow > 0 && rows < fFirstRow + kRowsInView)
            fFirstRow = rows - kRowsInView;
    }
    if (fScroller) {
        fScroller->SetRange(kRowsInView, rows);
        fScroller->SetValue(fFirstRow);
        fScroller->UpdateThumb();
        fScroller->Invalidate();
    }
    Invalidate();
}

void CSwatchDisplay::PickCell(int32_t index, FWViewMessage message)
{
    if (!fPicker || !fSwatch || index < 0 || index >= fSwatch->Count())
        return;
    const RGBTriple& c = fSwatch->ColorAt(index);
    fPicker->PickColor(c.red, c.green, c.blue, message);
}

bool CSwatchDisplay::MouseDown(FWEvent& event)
{
    if (!fSwatch)
        return true;
    FWPoint point = event.local;
    WindowToView(point);
    const int32_t hit = HitTest(point);
    if (hit == kFree) {
        AddCurrentColor();
        return true;
    }
    if (hit < 0)
        return true;
    if (event.IsCommandDown()) {
        if (fSwatch->Count() > 1)
            RemoveColor(hit);
        return true;
    }
    PickCell(hit, kFWViewTrackBegins);
    // Holds the last real colour, so a drag that leaves the grid or crosses free places still ends
    // with that one chosen.
    int32_t last = hit;
    if (FWWindow* window = Window()) {
        Widget::OriginScope origin(this);
        FWInputSource& input = FWInputSource::Current();
        while (FWButtonIsDown()) {
            FWPoint now;
            window->GetMouse(now);
            const int32_t over = HitTest(now);
            if (over >= 0 && over != last) {
                last = over;
                PickCell(last, kFWViewChanges);
            }
            input.Wait();
        }
    }
    PickCell(last, kFWViewChosen);
    return true;
}

bool CSwatchDisplay::ControlClick(FWEvent& event)
{
    if (!fSwatch || fSwatch->Count() <= 1)
        return true;
    FWPoint point = event.local;
    WindowToView(point);
    const int32_t hit = HitTest(point);
    if (hit == kFree)
        AddCurrentColor();
    else if (hit >= 0)
        RemoveColor(hit);
    return true;
}

bool CSwatchDisplay::HandleViewChanged(FWView* view, FWViewMessage)
{
    if (view != fScroller || !fScroller)
        return false;
    const int32_t first = fScroller->GetValue();
    if (first != fFirstRow) {
        fFirstRow = first;
        Invalidate();
    }
    return true;
}

bool CSwatchDisplay::AdjustCursor()
{
    FWWindow* window = Window();
    if (!window || !fSwatch)
        return false;
    FWPoint point;
    {
        Widget::OriginScope origin(this);
        window->GetMouse(point);
    }
    const int32_t hit = HitTest(point);
    FWCursor* cursor = nullptr;
    if (hit == kFree)
        cursor = fAdd;
    else if (hit >= 0)
        cursor = FWIsKeyDown(FWKeyCode(kFWKeyControl)) && fSwatch->Count() > 1 ? fRemove : fPick;
    if (!cursor)
        return false;
    fShown = cursor;
    FWSetCursor(cursor);
    return true;
}

void CSwatchDisplay::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    const FWRect& r = Rect();
    const FWColor saved = context->SetBackColor(FWGetStandardColor(0));
    if (fSwatch) {
        const int32_t count = fSwatch->Count();
        const FWColor line(255, 0, 0, 0);
        for (int32_t row = fFirstRow; row < fFirstRow + fVisibleRows; ++row) {
            // With 30 colours, rows 0 and 1 have 30 and 16 left and draw 14, and row 2 draws 30 %
            // 14 = 2. The remainder is right only for row count / 14, the last one RowsFor allows;
            // a top row scrolled past that would show the short row again.
            const int32_t n = count - kPerRow * row > kPerRow - 1 ? kPerRow : count % kPerRow;
            const int32_t y = r.top + kCell * (row - fFirstRow);
            context->SetForeColor(line);
            if (n > 0) {
                context->MoveTo(r.left, y);
                context->LineTo(r.left + kCell * n, y);
                context->MoveTo(r.left, y + kCell);
                context->LineTo(r.left + kCell * n, y + kCell);
                context->MoveTo(r.left, y);
                context->LineTo(r.left, y + kCell);
            }
            for (int32_t k = 0; k < n; ++k) {
                const int32_t x = r.left + kCell * k;
                context->FillRectInColor(FWRect(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1),
                                                static_cast<int16_t>(x + kCell), static_cast<int16_t>(y + kCell)),
                                         CellColor(fSwatch->ColorAt(row * kPerRow + k)));
                context->SetForeColor(line);
                context->MoveTo(x + kCell, y);
                context->LineTo(x + kCell, y + kCell);
            }
            if (n <= kPerRow - 1) {
                // Clears from behind the last cell's right line to where the scroller begins. The
                // top row also clears the line at y, while lower rows leave it, because it is the
                // bottom edge of the row above.
                const FWRect rest(static_cast<int16_t>(r.left + kCell * n + 1),
                                  static_cast<int16_t>(row == fFirstRow ? y : y + 1),
                                  static_cast<int16_t>(r.left + 140), static_cast<int16_t>(y + 11));
                context->EraseRect(&rest);
            }
        }
        if (fVisibleRows < kRowsInView) {
            const FWRect below(r.left, static_cast<int16_t>(r.top + kCell * fVisibleRows + 1),
                               static_cast<int16_t>(r.right - 1), r.bottom);
            context->EraseRect(&below);
        }
    }
    // One pixel outside the grid and the scroller together: the scroller ends at r.right + 6.
    context->DrawBevelRect(FWRect(static_cast<int16_t>(r.left - 1), static_cast<int16_t>(r.top - 1),
                                  static_cast<int16_t>(r.right + 7), static_cast<int16_t>(r.bottom + 1)),
                           false);
    context->SetBackColor(saved);
}

// ---- names --------------------------------------------------------------------------------

bool SwatchNameValidator::IsValid(const FWString& text)
{
    const char* message = nullptr;
    // A name holds 31 characters, hence the limit of 32. The search minds case, so "Sky" and "sky"
    // can both exist. The first test that fails picks the message.
    if (text.Length() == 0)
        message = "You must enter a valid name or cancel.";
    else if (text.Length() >= 32)
        message = "The name \"%s\" is too long.\r\rPlease enter a shorter swatch name.";
    else if (ProgramSwatches().FindByName(text))
        message = "The name \"%s\" is already in use.\r\rPlease enter a unique swatch name.";
    if (!message)
        return true;
    FWUserMsg dialog(message, text.CStr());
    dialog.Run();
    return false;
}

// ---- the picker ---------------------------------------------------------------------------

void SwatchPicker::PreferencePath(FWFilePath& path)
{
    FWFilePath folder;
    if (FWApp::HasInstance())
        FWApp::Instance()->GetSupportFolder(folder);
    SwatchPreferencePath(folder, path);
}

void SwatchPicker::SaveSwatches()
{
    // Writing an empty list would replace the swatches in the file with none.
    if (ProgramSwatches().Count() == 0)
        return;
    FWFilePath path;
    PreferencePath(path);
    FWDynamicString failure;
    if (!SaveProgramSwatches(path, &failure))
        FWReportError(failure.CStr(), "save the color swatches");
}

SwatchPicker::SwatchPicker(FWColorPickerManager* manager)
    : FWColorPicker(manager, kID), fColor(), fSwatch(nullptr), fDisplay(nullptr), fPopup(nullptr)
{
    LoadIcon(904, FWResMakeType("PICT"));
    CSwatchList& list = ProgramSwatches();
    // The list is shared by the program, so only a picker that finds it empty reads the file.
    if (list.Count() == 0) {
        FWFilePath path;
        PreferencePath(path);
        FWDynamicString failure;
        if (!LoadOrCreateSwatches(path, &failure))
            FWReportError(failure.CStr(), "read the color swatches");
    }
    // Goes back to the swatch chosen last by its name. If that is gone, the first one takes over
    // and its name is kept instead; with an empty list fSwatch stays null.
    if (CurrentSwatchName().Length() > 0)
        fSwatch = list.FindByName(CurrentSwatchName());
    if (!fSwatch) {
        fSwatch = list.At(0);
        if (fSwatch)
            CurrentSwatchName().Set(fSwatch->Name());
    }
}

// The list is written when the dialog closes (SaveSwatches), where a failure can be shown.
SwatchPicker::~SwatchPicker() = default;

// The size of the bevel Draw makes: 141 by 81 for the grid, 6 more for the part of the scroller
// beyond it, and a pixel on each side.
void SwatchPicker::PreferredSize(int16_t* width, int16_t* height)
{
    *width = 149;
    *height = 83;
}

void SwatchPicker::Name(FWString& out) const { out.Set("Swatch"); }

void SwatchPicker::BuildControls(int16_t h, int16_t v)
{
    fDisplay = new CSwatchDisplay(Window(), this);
    AddControl(fDisplay);
    fDisplay->Init(FWRect(h, v, static_cast<int16_t>(h + 149), static_cast<int16_t>(v + 83)), fSwatch);

    FWOpMenu* menu = new FWOpMenu("", 0, FWUserOp::kHasSubMenu);
    // Items 0 to 5 follow the order of Command, the separator is item 6, and swatch i is item 7 +
    // i. A command added here needs its enum value, a new kFirstSwatchItem and a text in
    // DoCommand.
    static const char* const kCommands[] = {"New Swatch...",    "Load Swatch...",   "Save Swatch...",
                                            "Rename Swatch...", "Delete Swatch...", "Import Color Table..."};
    for (const char* name : kCommands)
        menu->AppendItem(new FWOpItem(name));
    menu->AppendItem(new FWOpItem("-", 0, FWUserOp::kSeparator));
    const CSwatchList& list = ProgramSwatches();
    for (int32_t i = 0; i < list.Count(); ++i)
        menu->AppendItem(new FWOpItem(FWDynamicString(list.At(i)->Name().CStr())));
    fPopup = new Popup(Window(), FWRect(static_cast<int16_t>(h + 69), static_cast<int16_t>(v - 24),
                                        static_cast<int16_t>(h + 149), static_cast<int16_t>(v - 8)),
                       nullptr);
    fPopup->InitMenu(Window(), menu, true);
    AddControl(fPopup);
    ShowCurrentInPopup();
    UpdateDeleteItem();
}

// The display takes the box it was built in and places its scroller itself: moving each
// control by the offset would move the scroller twice and the display one pixel more.
void SwatchPicker::MoveBy(int16_t dh, int16_t dv)
{
    FWRect box;
    if (fDisplay) {
        box = fDisplay->Rect();
        // Rect is one pixel inside the box, so the offset is one less: with the box at 100 and dh
        // 5, 101 + 4 = 105. It is taken before the base class moves the controls.
        box.Offset(static_cast<int16_t>(dh - 1), static_cast<int16_t>(dv - 1));
    }
    FWColorPicker::MoveBy(dh, dv);
    if (fDisplay)
        fDisplay->SetRect(box);
}

void SwatchPicker::Detach()
{
    FWColorPicker::Detach();
    fDisplay = nullptr;
    fPopup = nullptr;
}

void SwatchPicker::ShowCurrentInPopup()
{
    if (!fPopup)
        return;
    const int32_t index = ProgramSwatches().IndexOf(fSwatch);
    fPopup->SetItemSelected(index < 0 ? kFirstSwatchItem : index + kFirstSwatchItem);
    fPopup->Invalidate();
}

FWOpMenu* SwatchPicker::Menu() const
{
    return fPopup && fPopup->GetPopupMenu() ? fPopup->GetPopupMenu()->GetMenu() : nullptr;
}

void SwatchPicker::UpdateDeleteItem()
{
    if (FWOpMenu* menu = Menu())
        menu->EnableItemAt(kDelete, ProgramSwatches().Count() > 1);
}

bool SwatchPicker::HandleViewHit(FWView* view)
{
    if (!fPopup || view != fPopup)
        return FWColorPicker::HandleViewHit(view);
    const int32_t item = fPopup->GetItemSelected();
    // Item 9 is swatch 2. The separator, item 6, matches neither branch.
    if (item >= kFirstSwatchItem)
        SelectSwatch(item - kFirstSwatchItem);
    else if (item >= kNew && item <= kImport)
        DoCommand(item);
    return true;
}

void SwatchPicker::SelectSwatch(int32_t index)
{
    Swatch* swatch = ProgramSwatches().At(index);
    if (!swatch)
        return;
    fSwatch = swatch;
    CurrentSwatchName().Set(swatch->Name());
    if (fDisplay)
        fDisplay->SetSwatch(swatch);
    ShowCurrentInPopup();
}

void SwatchPicker::PickColor(uint8_t red, uint8_t green, uint8_t blue, FWViewMessage message)
{
    fColor.red = red / 255.0f;
    fColor.green = green / 255.0f;
    fColor.blue = blue / 255.0f;
    ReportColor(fColor, message);
}

void SwatchPicker::DoCommand(int32_t command)
{
    // A failure of a file leaves the list as it was; the user hears of it here.
    try {
        switch (command) {
        case kNew: DoNew(); break;
        case kLoad: DoLoad(); break;
        case kSave: DoSave(); break;
        case kRename: DoRename(); break;
        case kDelete: DoDelete(); break;
        case kImport: DoImport(); break;
        default: break;
        }
    } catch (FWException& e) {
        // Indexed by the command itself, so the texts must stay in the order of the enum.
        static const char* const kActions[] = {"make the swatch", "load the swatch", "save the swatch",
                                               "rename the swatch", "delete the swatch", "import the color table"};
        FWReportException(e, command >= kNew && command <= kImport ? kActions[command] : "change the swatches");
    }
    // Runs after success, cancel and failure alike, because the pop-up may still have the
    // command's item selected.
    ShowCurrentInPopup();
}

void SwatchPicker::AppendAndSelect(Swatch* swatch)
{
    CSwatchList& list = ProgramSwatches();
    // From here the list owns the swatch. Both it and the menu grow at the end, which keeps item
    // and index 7 apart. Names are not compared here, so a loaded or imported swatch may share
    // one; FindByName then answers the first.
    list.Append(swatch);
    if (FWOpMenu* menu = Menu())
        menu->AppendItem(new FWOpItem(FWDynamicString(swatch->Name().CStr())));
    SelectSwatch(list.Count() - 1);
    UpdateDeleteItem();
}

void SwatchPicker::DoNew()
{
    FWDynamicString name;
    SwatchNameValidator validator;
    if (!FWGetTextDlog::AskText("Enter a name for the new swatch:", &name, &validator))
        return;
    Swatch* swatch = new Swatch(2, name.CStr());
    swatch->ColorAt(0) = RGBTriple{255, 255, 255};
    AppendAndSelect(swatch);
}

void SwatchPicker::DoLoad()
{
    FWFileRequest request("Load Swatch");
    request.AddFileType(FWFileType(kSwatchFileSignature, "swa", "Swatch Files"));
    if (!request.RunOpenDialog())
        return;
    // Owned here until the read succeeds, so an exception on its way to DoCommand deletes it and
    // the list stays untouched.
    std::unique_ptr<Swatch> swatch(new Swatch);
    ReadSwatchFile(request.ChosenPath(), *swatch);
    AppendAndSelect(swatch.release());
}

void SwatchPicker::DoSave()
{
    if (!fSwatch)
        return;
    FWFileRequest request("Save Swatch");
    request.AddFileType(FWFileType(kSwatchFileSignature, "swa", "Swatch Files"));
    request.SetDefaultName(fSwatch->Name().CStr());
    if (!request.RunSaveDialog())
        return;
    WriteSwatchFile(request.ChosenPath(), *fSwatch);
}

void SwatchPicker::DoRename()
{
    if (!fSwatch)
        return;
    FWDynamicString name(fSwatch->Name().CStr());
    SwatchNameValidator validator;
    if (!FWGetTextDlog::AskText("Enter a new name for the swatch:", &name, &validator))
        return;
    if (std::strcmp(name.CStr(), fSwatch->Name().CStr()) == 0)
        return;
    fSwatch->SetName(name);
    // The name is held in three places: the swatch, the current name and the menu item. A stale
    // current name would make the next picker fall back to the first swatch.
    CurrentSwatchName().Set(fSwatch->Name());
    const int32_t index = ProgramSwatches().IndexOf(fSwatch);
    if (FWOpMenu* menu = Menu())
        if (FWUserOp* item = menu->GetItem(index + kFirstSwatchItem))
            item->SetName(fSwatch->Name());
    // Does not last: DoCommand selects the swatch's item again through ShowCurrentInPopup.
    if (fPopup)
        fPopup->SetItemSelected(-1);
}

void SwatchPicker::DoDelete()
{
    CSwatchList& list = ProgramSwatches();
    if (!fSwatch || list.Count() <= 1)
        return;
    FWUserMsg question("Are you sure you want to delete swatch \"%s\"?", fSwatch->Name().CStr());
    question.SetOKText("Delete");
    question.SetCancelText("Cancel");
    if (!question.Run())
        return;
    const int32_t index = list.IndexOf(fSwatch);
    if (FWOpMenu* menu = Menu())
        menu->DeleteItem(index + kFirstSwatchItem);
    list.RemoveAt(index);
    // RemoveAt only takes the pointer out, so the swatch is deleted here. The display still points
    // at it until SelectSwatch gives it another, so nothing may draw in between.
    delete fSwatch;
    fSwatch = nullptr;
    // Chooses the swatch that moved into the gap, or the new last one: of 3, deleting index 2
    // gives min(2, 1) = 1.
    SelectSwatch(std::min(index, list.Count() - 1));
    UpdateDeleteItem();
}

void SwatchPicker::DoImport()
{
    FWFileRequest request("Open Color Table File");
    request.AddFileType(FWFileType(0x38424354, "clu", "Photoshop CLUT Files"));   // '8BCT'
    if (!request.RunOpenDialog())
        return;
    FWDynamicString leaf;
    request.ChosenPath().GetLeafName(leaf);
    if (leaf.Length() == 0)
        leaf.Set(request.ChosenPath().CStr());
    // Named before the read, because ReadColorTable keeps the name of the swatch it is given.
    std::unique_ptr<Swatch> swatch(new Swatch(256, leaf.CStr()));
    ReadColorTable(request.ChosenPath(), *swatch);
    AppendAndSelect(swatch.release());
}
