/*
 * Carries one widget's name and rectangle into the dialog's fields and back. Construction sets the
 * title, opens the layout and fills the fields; while the dialog runs, HandleKey recomputes the
 * geometry field that depends on the one being edited. Accept stores name and edges, lets the
 * subclass store the rest, and has the widget lay itself out last. A missing layout or widget is
 * noticed at construction and keeps DoModal from running.
 */
#include "SettingsDialogFrame.h"

#include "CancelButton.h"
#include "CheckedAccessors.h"
#include "FWDrawContext.h"
#include "FWDynamicString.h"
#include "FWEvent.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "OKButton.h"
#include "PreorderTraversal.h"

int32_t SettingsWrapAdd(int32_t a, int32_t b)
{
    // Unsigned addition wraps: 2147483647 plus 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t SettingsWrapSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int16_t SettingsLow16(int32_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

SettingsDialogFrame::SettingsDialogFrame(FWDocument* owner, FWView* widget, const SettingsDialogKind& kind)
    : mWidget(widget), mKind(kind), mHasLayout(false)
{
    SetFrameTitle();
    // CanBeEnded walks the view tree, so it is asked only once the open has succeeded.
    mHasLayout = OpenWithDefaultRect(owner, mKind.layoutID) && CanBeEnded();
    if (!mHasLayout || !mWidget)
        return;
    Checked::GSetString(this, mKind.nameField, *mWidget->GetName());
    FillGeometry();
}

SettingsDialogFrame::~SettingsDialogFrame() = default;

void SettingsDialogFrame::SetFrameTitle()
{
    FWStr<255> title(mKind.titlePrefix);
    FWStr<15> number;
    // Without a widget the title shows ID 0.
    number.SetLong(mWidget ? mWidget->GetID() : 0);
    title.Append(number);
    title.Append(')');
    if (mKind.titleCapacity < 255) {
        // The radio and tab dialogs build theirs in a short string; the longest still fits.
        FWStr<31> shortTitle(title);
        SetTitle(shortTitle.CStr(), false);
    } else {
        SetTitle(title.CStr(), false);
    }
}

void SettingsDialogFrame::FillGeometry()
{
    const FWRect rect = mWidget->Rect();
    const int32_t b = mKind.geometryBase;
    const int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    Checked::GSetLong(this, b, left);
    Checked::GSetLong(this, b + 1, top);
    Checked::GSetLong(this, b + 2, right);
    Checked::GSetLong(this, b + 3, bottom);
    Checked::GSetLong(this, b + 4, right - left);
    Checked::GSetLong(this, b + 5, bottom - top);
}

bool SettingsDialogFrame::HandleKey(FWEvent&)
{
    FWDrawContext context(this);
    if (FWView* focus = ViewMngr().FocusView()) {
        const int32_t id = focus->GetID();
        const int32_t b = mKind.geometryBase;
        const auto get = [this](int32_t field) { return Checked::GGetLong(this, field); };
        const int32_t left = b, top = b + 1, right = b + 2, bottom = b + 3, width = b + 4, height = b + 5;
        // The edited field wins: with left 10 and right 110, typing 30 into left gives width 80,
        // and then typing 50 into width moves right to 80. Focus on another field changes no
        // number.
        if (id == left || id == right)
            Checked::GSetLong(this, width, SettingsWrapSubtract(get(right), get(left)));
        else if (id == top || id == bottom)
            Checked::GSetLong(this, height, SettingsWrapSubtract(get(bottom), get(top)));
        else if (id == width)
            Checked::GSetLong(this, right, SettingsWrapAdd(get(left), get(width)));
        else if (id == height)
            Checked::GSetLong(this, bottom, SettingsWrapAdd(get(top), get(height)));
    }
    ViewMngr().Draw(&context);
    return false;
}

bool SettingsDialogFrame::Accept(FWView*)
{
    if (!mWidget)
        return true;
    Checked::GGetString(this, mKind.nameField, mWidget->GetName());
    const int32_t b = mKind.geometryBase;
    // Width and height are not read back: the edges alone decide, even where the fields disagree.
    FWRect rect = mWidget->Rect();
    rect.left = SettingsLow16(Checked::GGetLong(this, b));
    rect.top = SettingsLow16(Checked::GGetLong(this, b + 1));
    rect.right = SettingsLow16(Checked::GGetLong(this, b + 2));
    rect.bottom = SettingsLow16(Checked::GGetLong(this, b + 3));
    // The edges go straight into the rectangle; the widget lays itself out only at the end.
    mWidget->FWView::SetRect(rect);
    StoreSettings();
    // Rect() is read again, so a rectangle changed by StoreSettings is not overwritten with the
    // typed one.
    mWidget->SetRect(mWidget->Rect());
    return true;
}

void SettingsDialogFrame::StoreSettings() {}

bool SettingsDialogFrame::CanBeEnded()
{
    PreorderTraversal<FWView> walk(ViewMngr().GetViewTree(), false);
    // The first OK or Cancel button, or an object of a class derived from either, ends the search.
    for (FWView* view = walk.First(); view; view = walk.Next())
        if (dynamic_cast<OKButton*>(view) || dynamic_cast<CancelButton*>(view))
            return true;
    return false;
}

bool SettingsDialogFrame::DoModal()
{
    // A null widget also keeps the dialog from running, as there is nothing to edit.
    if (!mHasLayout || !mWidget)
        return false;
    return FWModalDialog::DoModal();
}
