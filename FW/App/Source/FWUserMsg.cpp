/*
 * Shows a formatted message in a modal box and reports which button ended it. ComputeLayout
 * measures the text and labels and places everything from the icon outward; BuildContents sizes
 * the window from that and creates the views afresh. Hits and keys then pass through
 * HandleViewHit, which ends the dialog itself for the third button and leaves the others to the
 * base class. The outcome is kept in fResult, which each build resets to kNone. Labels must be set
 * before the run, because they decide which buttons exist.
 */
#include "FWUserMsg.h"

#include "CancelButton.h"
#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWCursors.h"
#include "FWEvent.h"
#include "FWFont.h"
#include "FWResourceFile.h"
#include "FWStr.h"
#include "FWViewMngr.h"
#include "OKButton.h"
#include "PictureBox.h"
#include "PushButton.h"
#include "StaticText.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kTextWidth = 300;

// The buffer must hold kTextCapacity bytes. Longer text is cut and still terminated, and a null
// format gives an empty string.
void FormatInto(char* buffer, const char* format, va_list arguments)
{
    buffer[0] = 0;
    if (format)
        std::vsnprintf(buffer, FWUserMsg::kTextCapacity, format, arguments);
}

// Null and empty labels measure 0, so a button's minimum width takes over.
int32_t Width(const FWFont& font, const char* text)
{
    return text && *text ? FWFont::StringWidth(font, text, static_cast<int32_t>(std::strlen(text))) : 0;
}

// Bytes from 0x80 up count as printing whatever the locale says, so that an accented letter
// starting a line is not skipped as part of a break. The casts matter because isprint must not be
// given a negative char.
bool IsPrinting(char c)
{
    return std::isprint(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80;
}

// One more line for every break, where a run of characters that do not print after a
// break ("\r\n", blank lines) counts once.
int32_t BreakLines(const char* text)
{
    int32_t lines = 0;
    const char* p = text;
    while (*p) {
        if (*p == '\n' || *p == '\r') {
            ++lines;
            ++p;
            // "a\r\n\r\nb" therefore counts one break, not two. A space prints, so it ends the
            // run.
            while (*p && !IsPrinting(*p))
                ++p;
        } else {
            ++p;
        }
    }
    return lines;
}

// The message's label: it shows the whole message, which may be longer than a label's
// own 255 characters.
class MessageText : public StaticText {
public:
    // Keeps the pointer and makes no copy, so the text must stay alive for as long as the label
    // may draw.
    explicit MessageText(const char* text) : fWhole(text) {}

protected:
    const char* DrawnText() const override { return fWhole; }

private:
    const char* fWhole;
};

FWRect Shifted(FWRect r, int32_t dh, int32_t dv)
{
    r.Offset(static_cast<int16_t>(dh), static_cast<int16_t>(dv));
    return r;
}

}  // namespace

FWUserMsg::FWUserMsg(const char* format, ...)
    : fText(new char[kTextCapacity]), fIcon(kDefaultIcon), fOKLabel(nullptr), fCancelLabel(nullptr),
      fThirdLabel(nullptr), fBeep(false), fResult(kNone), fThirdButton(nullptr)
{
    va_list arguments;
    va_start(arguments, format);
    FormatInto(fText, format, arguments);
    va_end(arguments);
}

FWUserMsg::~FWUserMsg()
{
    delete[] fText;
}

FWUserMsg::Layout FWUserMsg::ComputeLayout() const
{
    FWFont font;
    font.SetBold(true);
    int32_t ascent = 0, descent = 0, leading = 0;
    FWFont::GetMetrics(font, ascent, descent, leading);

    Layout layout;
    if (fIcon > 0) {
        // The image is fetched here for its size alone and given back at once; the PictureBox is
        // handed the ID.
        if (DiskImage* image = GetDiskImage(fIcon, FWResMakeType("argb"))) {
            layout.icon = Shifted(image->GetBounds(), 10, 10);
            ReleaseDiskImage(image);
        }
    }
    if (*fText) {
        // An estimate with a spare line for word wrapping. Text 700 wide with one break gives 700
        // / 300 = 2, plus 2, plus 1, so 5 lines.
        const int32_t lines = Width(font, fText) / kTextWidth + 2 + BreakLines(fText);
        layout.text = Shifted(FWRect(0, 0, kTextWidth, static_cast<int16_t>(lines * (ascent + 2 * descent))),
                            layout.icon.right + 20, layout.icon.top + 10);
    }
    const int32_t okWidth = std::max(Width(font, fOKLabel ? fOKLabel : "OK") + 40, 65);
    FWRect& ok = layout.ok;
    ok = FWRect(0, 0, static_cast<int16_t>(okWidth), 20);
    // The 3 kept free on the right is taken up by the outset below. With the text ending at 362
    // and a button 65 wide, the button spans 294 to 359 and the final rectangle 291 to 362.
    ok = Shifted(ok, layout.text.right - ok.right - 3, std::max(layout.text.bottom, layout.icon.bottom) + 20);
    ok.Outset(3);
    layout.cancel = FWRect(0, 0, 0, 20);
    if (HasCancel()) {
        layout.cancel.right = static_cast<int16_t>(std::max(Width(font, fCancelLabel) + 40, 65));
        // Cancel ends 10 to the left of the outset OK rectangle. Adding 3 to its top lines it up
        // with the 20-high button inside that rectangle.
        layout.cancel = Shifted(layout.cancel, ok.left - layout.cancel.right - 10, ok.top + 3);
    }
    layout.third = FWRect(0, 0, 0, 20);
    if (HasThird()) {
        layout.third.right = static_cast<int16_t>(std::max(Width(font, fThirdLabel) + 20, 65));
        layout.third = Shifted(layout.third, 10, ok.top + 3);
    }
    return layout;
}

void FWUserMsg::BuildContents()
{
    // A box can run more than once, so the result and the button pointer of the previous run are
    // cleared first.
    fResult = kNone;
    fThirdButton = nullptr;
    const Layout layout = ComputeLayout();
    const int32_t side = GetContentLeft();
    const int32_t top = GetContentTop();
    const int32_t width = layout.ok.right + 10 + 2 * side;
    const int32_t height = layout.ok.bottom + 5 + 2 * side + top;
    FWRect bounds;
    GetCenteredRect(bounds, static_cast<int16_t>(width), static_cast<int16_t>(height));
    if (GetHWND()) {
        // A second run lays the same window out again.
        MoveTo(bounds.left, bounds.top);
        SetSize(width, height);
        ViewMngr().NewViewTree();
    } else if (!Open(nullptr, bounds)) {
        return;
    }
    SetNativeText(fText);

    StaticText* message = new MessageText(fText);
    message->SetLargeFont(true);
    // This copy holds at most 255 characters; MessageText draws the whole of fText instead.
    const FWStr<255> text(fText);
    message->Init(this, layout.text, &text, StaticText::kWrapped);

    OKButton* ok = new OKButton;
    FWStr<255> okLabel(fOKLabel);
    // With no label set the button gets a null text, and the layout has measured "OK" for that
    // case.
    ok->Init(this, layout.ok, fOKLabel ? &okLabel : nullptr);

    PictureBox* icon = nullptr;
    if (fIcon > 0) {
        icon = new PictureBox;
        icon->Init(this, layout.icon, fIcon, FWResMakeType("argb"));
    }
    CancelButton* cancel = nullptr;
    FWStr<255> cancelLabel(fCancelLabel);
    if (HasCancel()) {
        cancel = new CancelButton;
        cancel->Init(this, layout.cancel, &cancelLabel);
    }
    FWStr<255> thirdLabel(fThirdLabel);
    if (HasThird()) {
        fThirdButton = new PushButton;
        fThirdButton->Init(this, layout.third, &thirdLabel, 0);
        fThirdButton->SetBold(true);
        fThirdButton->SetID(2);
    }

    FWView* root = ViewMngr().GetViewTree();
    root->AppendChild(message);
    if (icon)
        root->AppendChild(icon);
    root->AppendChild(ok);
    ok->MakeDefault();
    if (cancel) {
        root->AppendChild(cancel);
        cancel->MakeCancel();
    }
    if (fThirdButton)
        root->AppendChild(fThirdButton);
}

bool FWUserMsg::Run()
{
    if (fBeep)
        FWBeep();
    return DoModal();
}

// OK and Cancel are tested before the general PushButton, so neither can be taken for the third
// button even where its class derives from PushButton.
int32_t FWUserMsg::ResultOf(FWView* view)
{
    if (dynamic_cast<OKButton*>(view))
        return kOK;
    if (dynamic_cast<CancelButton*>(view))
        return kCancel;
    if (dynamic_cast<PushButton*>(view))
        return kThird;
    return kNone;
}

bool FWUserMsg::Accept(FWView* view)
{
    fResult = ResultOf(view);
    return true;
}

bool FWUserMsg::HandleViewHit(FWView* view)
{
    const int32_t result = ResultOf(view);
    // The third button ends the dialog here. Accept records kThird and answers true, which becomes
    // the dialog's result, so Run answers true as it does for OK.
    if (result == kThird) {
        SetResult(Accept(view));
        SetDone(true);
        return true;
    }
    // OK sets its result through Accept; Cancel only when it really closes the dialog.
    const bool handled = FWModalDialog::HandleViewHit(view);
    if (handled && result == kCancel)
        fResult = kCancel;
    return handled;
}

bool FWUserMsg::HandleKey(FWEvent& event)
{
    // The label is tested as well as the button, because it may have been replaced since the views
    // were built and its first character is read below.
    if (HasThird() && fThirdButton) {
        const int key = std::tolower(static_cast<unsigned char>(event.GetChar()));
        const int first = std::tolower(static_cast<unsigned char>(fThirdLabel[0]));
        // Case does not matter: a label "Don't Save" answers to both "d" and "D". The key then
        // takes the same path as a click.
        if (key == first) {
            fThirdButton->Activate();
            HandleViewHit(fThirdButton);
            return true;
        }
    }
    return FWModalDialog::HandleKey(event);
}

bool FWShowMessageF(const char* format, ...)
{
    if (!format)
        return false;
    // Shared by all calls. The box formats its own copy into fText, so a nested call that
    // overwrites this buffer does not change a message already on screen.
    static char buffer[FWUserMsg::kTextCapacity];
    va_list arguments;
    va_start(arguments, format);
    FormatInto(buffer, format, arguments);
    va_end(arguments);
    FWUserMsg box("%s", buffer);
    const bool answer = box.Run();
    // Dependants are told while the box is still a complete object, before its destructor starts.
    box.BroadcastMessage(Dependable::IsBeingDeleted);
    return answer;
}
