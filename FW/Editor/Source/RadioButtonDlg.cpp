#include "RadioButtonDlg.h"

#include "CheckedAccessors.h"
#include "FWDrawContext.h"
#include "FWDynamicString.h"
#include "FWFont.h"
#include "RadioButtonSet.h"

#include <algorithm>

const SettingsDialogKind RadioButtonDlg::kKind = {118, "RadioButtonSet (ID:", 13, 6, 31};

RadioButtonDlg::RadioButtonDlg(FWDocument* owner, RadioButtonSet* set)
    : SettingsDialogFrame(owner, set, kKind), mSet(set)
{
    if (!HasLayout())
        return;
    FillSettings();
    Show();
}

RadioButtonDlg::~RadioButtonDlg() = default;

void RadioButtonDlg::FillSettings()
{
    const int32_t total = mSet->GetCount();
    Checked::GSetLong(this, kTotalField, total);
    // A set made without captions shows empty ones.
    for (int32_t i = 0; i < std::min(total, kRows); ++i)
        Checked::GSetString(this, kFirstCaptionField + 2 * i, mSet->GetCaption(i));
    for (int32_t i = 0; i < kRows; ++i)
        Checked::GSetLong(this, kFirstLinkField + 2 * i, i < total ? mSet->GetRecord(i).linkedID : 0);
}

void RadioButtonDlg::StoreSettings()
{
    FWDrawContext context(this);
    const FWFont font = context.GetFont();
    // Neither list can hold fewer than no buttons.
    const int32_t total = std::max<int32_t>(Checked::GGetLong(this, kTotalField), 0);
    if (total != mSet->GetCount())
        mSet->ReplaceButtons(std::min(total, kRows));
    else
        mSet->KeepButtons(kRows);
    // Every shown caption is taken again, so the widest one is measured anew: shorter
    // captions make a narrower set.
    int32_t widest = 0;
    FWDynamicString caption;
    for (int32_t i = 0; i < mSet->GetCount(); ++i) {
        Checked::GGetString(this, kFirstCaptionField + 2 * i, &caption);
        mSet->SetCaption(i, caption);
        widest = std::max(widest, font.TextWidth(caption));
    }
    mSet->SetLabelWidth(widest);
    for (int32_t i = 0; i < mSet->GetCount(); ++i)
        mSet->SetLinkedID(i, Checked::GGetLong(this, kFirstLinkField + 2 * i));
}
