#include "PopupDlg.h"

#include "CheckedAccessors.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWPopupMenu.h"
#include "FWStr.h"
#include "Popup.h"

#include <memory>

namespace {

// A 32-bit pattern as the signed number it stands for, without an implementation's choice.
int32_t FromBits(uint32_t bits)
{
    return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits) : -static_cast<int32_t>(~bits) - 1;
}

}  // namespace

const SettingsDialogKind PopupDlg::kKind = {200, "PopUpMenu (ID:", kNameField, 6, 255};

PopupDlg::PopupDlg(FWDocument* owner, Popup* popup) : SettingsDialogFrame(owner, popup, kKind), mPopup(popup)
{
    if (!HasLayout())
        return;
    Checked::GSetState(this, kEventBox, mPopup->GetEventHandling());
    Checked::GSetLong(this, kAutoValueField, ShownAutoValue(mPopup->GetAutoValue()));
    // Every item counts, also those past the fields.
    Checked::GSetLong(this, kTotalField, mPopup->CountItems());
    Checked::GSetString(this, kLabelField, mPopup->GetLabel());
    FillItems();
    Checked::GSetState(this, kReportBox, mPopup->AlwaysReportHit() ? 1 : 0);
    Show();
}

PopupDlg::~PopupDlg() = default;

int32_t PopupDlg::ShownAutoValue(int32_t value)
{
    return FromBits(static_cast<uint32_t>(value) + 1u);
}

int32_t PopupDlg::StoredAutoValue(int32_t typed)
{
    const uint32_t less = static_cast<uint32_t>(typed) - 1u;
    // -2147483647 - 1 has no positive counterpart: it stays -2147483648.
    return FromBits((less & 0x80000000u) ? 0u - less : less);
}

void PopupDlg::FillItems()
{
    FWPopupMenu* popupMenu = mPopup->GetPopupMenu();
    FWOpMenu* list = popupMenu ? popupMenu->GetMenu() : nullptr;
    if (!list)
        return;
    // Item fields beyond the last item keep what the layout gave them.
    FWStr<255> name;
    int32_t i = 0;
    for (FWUserOp* op = list->FirstChild(); op && i < kItemFields; op = op->Next(), ++i) {
        name.Set(op->GetName());
        Checked::GSetString(this, kFirstItemField + i, name);
    }
}

void PopupDlg::StoreSettings()
{
    mPopup->SetEventHandling(Checked::GGetState(this, kEventBox));
    mPopup->SetAutoValue(StoredAutoValue(Checked::GGetLong(this, kAutoValueField)));
    StoreItems();
    mPopup->SetAlwaysReportHit(Checked::GGetState(this, kReportBox) != 0);
    FWStr<31> label;
    Checked::GGetString(this, kLabelField, &label);
    mPopup->SetLabel(label);
}

void PopupDlg::StoreItems()
{
    int32_t total = Checked::GGetLong(this, kTotalField);
    if (total > kItemFields)
        total = kItemFields;
    // No positive total: the popup keeps its items and its selection.
    if (total <= 0)
        return;
    // Plain, enabled items numbered by their place; whatever the old ones carried beyond
    // their names is gone.
    std::unique_ptr<FWOpMenu> list(new FWOpMenu("", 0, FWUserOp::kHasSubMenu));
    FWStr<255> name;
    for (int32_t i = 0; i < total; ++i) {
        name.SetLength(0);
        Checked::GGetString(this, kFirstItemField + i, &name);
        std::unique_ptr<FWOpItem> item(new FWOpItem(name, i));
        list->AppendItem(item.get());
        item.release();
    }
    mPopup->SetMenu(list.release(), true);
}
