/*
 * Answers which buttons a message box has, what they say and which one cancels, working from the
 * stored labels on each call.
 */
#include "FWMessageRequest.h"

namespace {

int LabelIndex(FWMessageButton button)
{
    switch (button) {
    case kFWFirstButton: return 0;
    case kFWSecondButton: return 1;
    case kFWThirdButton: return 2;
    default: return -1;
    }
}

// ButtonText returns a reference, so its empty answer must be an object that outlives the call.
const FWStr<1> kNoLabel;

} // namespace

FWMessageRequest::FWMessageRequest(const char* text)
    : fText(text), fIcon(kDefaultIcon), fBeep(false), fDefault(kFWFirstButton), fCancelSet(false),
      fCancel(kFWNoButton)
{
    fLabels[0] = "OK";
}

const FWString& FWMessageRequest::ButtonText(FWMessageButton button) const
{
    int index = LabelIndex(button);
    if (index < 0)
        return kNoLabel;
    return fLabels[index];
}

bool FWMessageRequest::HasButton(FWMessageButton button) const
{
    // The first button is always there: a box needs a way out.
    if (button == kFWFirstButton)
        return true;
    int index = LabelIndex(button);
    return index > 0 && fLabels[index].Length() > 0;
}

FWMessageButton FWMessageRequest::CancelButton() const
{
    if (fCancelSet)
        return fCancel;
    return HasButton(kFWSecondButton) ? kFWSecondButton : kFWNoButton;
}

void FWMessageRequest::SetCancelButton(FWMessageButton button)
{
    // The flag marks an explicit choice, so setting kFWNoButton leaves the box without a cancel
    // button even when a second label exists.
    fCancelSet = true;
    fCancel = button;
}
