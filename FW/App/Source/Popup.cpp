/*
 * Runs a labelled pop-up button from layout to click. Init stores the label, selection and arrow
 * and then lays out; LayoutLabel turns them into fLabelWidth, which Draw and MouseDown both use to
 * find where the box starts. A click tracks the FWPopupMenu, and the choice goes through
 * SetItemSelected, which updates the index and the shown name. Menus enter through
 * ReplacePopupMenu, from SetMenu, InitMenu or Read. The selected index and the shown text are
 * separate state: text set by SetShownText, or kept by an item's flag, need not name the selected
 * item.
 */
#include "Popup.h"

#include "FWSettingsDialogs.h"

#include "DiskImage.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWFont.h"
#include "FWFontSaver.h"
#include "FWForeColorSaver.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWPopupMenu.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWStreamExceptions.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

#include <algorithm>

namespace {

constexpr char kVersion = 2;
const char kClassName[] = "Popup";
constexpr int32_t kArrowImage = 700;
constexpr int32_t kPaletteImage = 2002;
constexpr int16_t kLowest = 16;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name(kClassName);
    return name;
}

}  // namespace

Popup::Popup()
    : fArrow(nullptr),
      fLabelWidth(0),
      fPopupMenu(nullptr),
      fOwnsMenu(false),
      fShowSelection(true),
      fSelected(-1),
      fAlwaysReport(false)
{
}

Popup::Popup(FWWindow* window, const FWRect& rect, const FWString* label) : Popup()
{
    // No menu exists yet at this point, so item 0 is recorded without a shown name until SetMenu
    // supplies one.
    Init(window, rect, label, 0, true);
}

Popup::~Popup()
{
    // The pop-up menu is always the popup's own (it builds every one); the flag says
    // whether that one deletes the operations it shows.
    delete fPopupMenu;
    Widget::ReleaseImage(fArrow);
}

void Popup::ReplacePopupMenu(FWOpMenu* menu, bool ownsMenu)
{
    if (fPopupMenu) {
        // The same operations handed in again stay alive.
        if (fPopupMenu->GetMenu() == menu)
            fPopupMenu->SetMenu(nullptr, false);
        delete fPopupMenu;
    }
    fOwnsMenu = ownsMenu;
    fPopupMenu = menu ? new FWPopupMenu(menu, ownsMenu) : nullptr;
}

void Popup::LoadArrow()
{
    Widget::ReleaseImage(fArrow);
    const uint32_t types[] = {FWResMakeType("argb")};
    fArrow = Widget::FindImage(kArrowImage, types, 1);
}

int32_t Popup::ArrowWidth() const
{
    return fArrow ? fArrow->GetWidth() : 0;
}

void Popup::Init(FWWindow* window, const FWRect& rect, const FWString* label, int32_t selected, bool showSelection)
{
    SetWindow(window);
    fShowSelection = showSelection;
    fSelected = selected;
    FWRect r = rect;
    if (showSelection) {
        if (r.Height() < kLowest)
            r.bottom = static_cast<int16_t>(r.top + kLowest);
        if (selected != -1 && fPopupMenu && fPopupMenu->GetMenu())
            if (FWUserOp* item = fPopupMenu->GetMenu()->GetItem(selected))
                fShown.Set(item->GetName());
    }
    if (label)
        fLabel.text.Set(*label);
    else
        fLabel.text.SetLength(0);
    // Layout comes last: LayoutLabel subtracts the arrow's width and looks at both texts.
    LoadArrow();
    SetRect(r);
}

void Popup::InitMenu(FWWindow* window, FWOpMenu* menu, bool ownsMenu)
{
    SetWindow(window);
    fOwnsMenu = ownsMenu;
    // A null menu leaves the present one in place, and neither the selection nor the shown text
    // changes here.
    if (menu)
        ReplacePopupMenu(menu, ownsMenu);
}

void Popup::SetMenu(FWOpMenu* menu, bool ownsMenu)
{
    ReplacePopupMenu(menu, ownsMenu);
    // Set directly, because SetItemSelected returns early when the index is already 0 and would
    // leave the old menu's name on show.
    fSelected = 0;
    if (FWUserOp* item = menu ? menu->GetItem(0) : nullptr)
        SetShownText(item->GetName());
}

int32_t Popup::CountItems() const
{
    return fPopupMenu && fPopupMenu->GetMenu() ? fPopupMenu->GetMenu()->CountChildren() : 0;
}

void Popup::SetItemSelected(int32_t index)
{
    // With three items, 7 becomes 2 and -4 becomes -1. With no menu or an empty one the count is
    // 0, so 5 becomes 0 - 1 = -1.
    const int32_t count = CountItems();
    if (index < 0)
        index = -1;
    else if (index >= count)
        index = count - 1;
    if (index == fSelected)
        return;
    fSelected = index;
    if (!fShowSelection || index == -1)
        return;
    // An index of 0 or more here means CountItems found items, so the pop-up menu and its
    // operations are both present.
    FWUserOp* item = fPopupMenu->GetMenu()->GetItem(index);
    if (item && !item->TestFlags(FWUserOp::kKeepsShownItem))
        SetShownText(item->GetName());
}

const FWString* Popup::SelectedItemName() const
{
    if (fSelected < 0 || !fPopupMenu || !fPopupMenu->GetMenu())
        return nullptr;
    // The result points at the item's own name, so it must not be kept beyond the life of the item
    // or its menu.
    FWUserOp* item = fPopupMenu->GetMenu()->GetItem(fSelected);
    return item ? &item->GetName() : nullptr;
}

void Popup::SetShownText(const FWString& text)
{
    fShown.Set(text);
    if (fShowSelection)
        Invalidate();
}

void Popup::SetLabel(const FWString& label)
{
    fLabel.text.Set(label);
    LayoutLabel();
}

void Popup::LayoutLabel()
{
    const FWRect& r = Rect();
    fLabel.position.Set(r.left, static_cast<int16_t>(r.top + 11));
    if (fLabel.text.Length() == 0) {
        fLabelWidth = 0;
        return;
    }
    // For a view 120 wide with an arrow of 10, 120 - 6 - 10 leaves 104, or 89 once a shown text
    // claims its 15. A label 60 wide then gives fLabelWidth 62; one 200 wide is cut to 89 + 2 =
    // 91.
    int32_t room = r.Width() - 6 - ArrowWidth();
    if (fShowSelection && fShown.Length() > 0)
        room -= 15;
    const int32_t width = Widget::TextWidth(Widget::LayoutFont(Window()), fLabel.text);
    fLabelWidth = static_cast<int16_t>(std::min(room, width) + 2);
}

void Popup::SetRect(const FWRect& rect)
{
    FWView::SetRect(rect);
    LayoutLabel();
}

void Popup::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    const bool disabled = IsDisabled();
    const FWRect& view = Rect();
    if (fLabel.text.Length() > 0)
        context->DrawEmbossedString(fLabel.position.h, fLabel.position.v, fLabel.text.CStr(), disabled, fLabelWidth, true);
    FWFontSaver font(context);
    if (UseLargeFont()) {
        context->SetFontFamily(0);
        context->SetFontSize(10);
    }
    {
        FWForeColorSaver fore(context);
        FWRect b = view;
        b.left = static_cast<int16_t>(fLabel.position.h + fLabelWidth);
        FWRect frame = b;
        frame.Inset(1, 1);
        context->FrameRect(frame, FWGetStandardColor(0));
        // Right and bottom move in by one to the last pixel inside the view. Each line then starts
        // and ends one pixel away from the corners, which leaves them open and the box looking
        // rounded.
        b.right = static_cast<int16_t>(b.right - 1);
        b.bottom = static_cast<int16_t>(b.bottom - 1);
        const FWColor& black = gFWBlack;
        Widget::Line(context, black, b.left + 1, b.top, b.right - 1, b.top);
        Widget::Line(context, black, b.right, b.top + 1, b.right, b.bottom - 1);
        Widget::Line(context, black, b.right - 1, b.bottom, b.left + 1, b.bottom);
        Widget::Line(context, black, b.left, b.bottom - 1, b.left, b.top + 1);
        b.left = static_cast<int16_t>(b.left + 1);
        b.top = static_cast<int16_t>(b.top + 1);
        context->DrawColorBevelRect(b, nullptr);
    }
    int32_t arrowLeft = view.right;
    if (fArrow) {
        FWRect at = fArrow->GetBounds();
        at.Offset(static_cast<int16_t>(view.right - 4 - at.right), static_cast<int16_t>(view.top + 2 - at.top));
        context->DrawImage(fArrow, at);
        if (disabled)
            context->BlendRect(at, 0.3, FWGetStandardColor(0), nullptr);
        arrowLeft = at.left;
    }
    if (fShown.Length() > 0) {
        // With the box at 62 the text starts at 66; an arrow beginning at 186 leaves 186 - 4 - 66
        // = 116. The lower limit of 0 keeps a very narrow box from asking for a negative width.
        const int32_t h = fLabel.position.h + fLabelWidth + 4;
        context->DrawEmbossedString(h, fLabel.position.v, fShown.CStr(), disabled, std::max<int32_t>(0, arrowLeft - 4 - h),
                                    true);
    }
}

bool Popup::MouseDown(FWEvent&)
{
    if (!fPopupMenu)
        return false;
    const FWRect& view = Rect();
    // The menu opens over the box when it marks a selection, otherwise beyond the view's right
    // edge, in both cases one below the top.
    FWPoint point(static_cast<int16_t>(fShowSelection ? view.left + fLabelWidth + 1 : view.right + fLabelWidth),
                  static_cast<int16_t>(view.top + 1));
    ViewToWindow(point);
    if (FWWindow* window = Window())
        window->LocalToGlobal(point);
    ReportChange(this, 0);
    FWUserOp* op = nullptr;
    const int32_t chosen = fPopupMenu->Track(point, fShowSelection ? fSelected : -1, &op);
    if (chosen < 0)
        return true;
    ReportChange(this, 2);
    // Choosing the current item again, a separator or a disabled item changes nothing; with
    // fAlwaysReport set the hit is still sent below.
    if (chosen != fSelected && op && !op->TestFlags(FWUserOp::kSeparator) && !op->TestFlags(FWUserOp::kDisabled)) {
        const int32_t old = fSelected;
        SetItemSelected(chosen);
        if (!fAlwaysReport) {
            PerformAction();
            ReportHit(this);
        }
        // The index was switched so that the action and hit handlers above could read the choice.
        // SetItemSelected left the shown text alone for such an item, so only the index needs
        // putting back.
        if (op->TestFlags(FWUserOp::kKeepsShownItem))
            fSelected = old;
    }
    if (fAlwaysReport)
        ReportHit(this);
    return true;
}

FWView* Popup::Duplicate(const FWPoint& offset)
{
    Popup* copy = new Popup;
    FWRect r = Rect();
    r.Offset(offset.h, offset.v);
    // The copy gets the label and the moved rectangle, item 0 and a shown selection; its menu has
    // to be supplied separately.
    copy->Init(Window(), r, &fLabel.text, 0, true);
    return copy;
}

void Popup::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    Widget::PrintRect(file, Rect());
    Widget::PrintString(file, "string", fLabel.text);
    std::fprintf(file, "\t\tviewArray[%d] = new Popup(window, rect, &string);\n", static_cast<int>(index));
}

int32_t Popup::ConstrainHandle(int32_t code)
{
    return Widget::SideHandles(code);
}

void Popup::EditSettings()
{
    FWRunSettingsDialog("Popup", *this);
}
void Popup::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
const FWString& Popup::Name() const { return DisplayName(); }
DiskImage* Popup::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void Popup::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteString(fLabel.text);
    stream.WriteChar(fShowSelection ? 1 : 0);
    stream.WriteLong(fSelected);
    stream.WriteChar(fAlwaysReport ? 1 : 0);
    stream.WriteShort(fLabelWidth);
    FWOpMenu* menu = fPopupMenu ? fPopupMenu->GetMenu() : nullptr;
    stream.WriteLong(menu ? menu->CountChildren() : 0);
    for (FWUserOp* op = menu ? menu->FirstChild() : nullptr; op; op = op->Next())
        stream.WriteString(op->GetName());
    stream.EndClass(kClassName, nullptr, 0);
}

void Popup::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    FWView::Read(stream);
    fOwnsMenu = true;
    if (version == 1 || version == kVersion) {
        FWDynamicString label;
        Widget::ReadText(stream, label);
        const bool showSelection = stream.ReadChar() != 0;
        const int32_t selected = stream.ReadLong();
        fAlwaysReport = stream.ReadChar() != 0;
        // Version 1 records have no label width; reading one there would take the bytes of the
        // item count.
        const int16_t storedWidth = version == kVersion ? stream.ReadShort() : 0;
        const int32_t count = stream.ReadLong();
        // Every name takes its zero byte at least: a count the bytes left cannot hold is a
        // damaged record, not a reason to build that many items.
        if (count > stream.GetSize() - stream.GetPosition())
            throw FWReadFailedException();
        ReplacePopupMenu(nullptr, true);
        if (count >= 1) {
            FWOpMenu* menu = new FWOpMenu("", 0, FWUserOp::kHasSubMenu);
            // The popup owns the menu before any name is read, so a read that throws halfway
            // leaves nothing to clean up here.
            ReplacePopupMenu(menu, true);
            for (int32_t i = 0; i < count; ++i) {
                FWDynamicString name;
                Widget::ReadText(stream, name);
                menu->AppendItem(new FWOpItem(name));
            }
        }
        Widget::ReleaseImage(fArrow);
        fArrow = nullptr;
        // Runs after the menu is filled, so that Init finds the name of the selected item.
        Init(Window(), Rect(), &label, selected, showSelection);
        if (version == kVersion) {
            const int32_t measured = Widget::TextWidth(Widget::LayoutFont(Window()), fLabel.text) + 2;
            // The stored width may come from a font that measured differently. Stored 70 against
            // measured 62 gives 8: the left edge and the label move 8 right, and the box still
            // starts at the old left + 70.
            const int32_t d = storedWidth - measured;
            if (d != 0) {
                FWRect r = Rect();
                r.left = static_cast<int16_t>(r.left + d);
                FWView::SetRect(r);
                fLabel.position.h = static_cast<int16_t>(fLabel.position.h + d);
            }
        }
    }
    stream.EndClass(kClassName, this, sizeof(Popup));
}

int32_t Popup::GItemSelected(FWWindow* window, int32_t id, FWView* view)
{
    Popup* popup = Widget::FindOrGiven<Popup>(window, id, view);
    return popup ? popup->GetItemSelected() : -1;
}

bool Popup::GSetItemSelected(FWWindow* window, int32_t id, int32_t index, FWDrawContext* context)
{
    Popup* popup = Widget::Find<Popup>(window, id);
    if (!popup)
        return false;
    // The index is limited as in SetItemSelected, so true says that the popup was found, not that
    // this index was taken.
    popup->SetItemSelected(index);
    if (context && popup->IsVisible() && popup->IsVisibleFlag())
        popup->DrawInWindow(context);
    return true;
}
