/*
 * The dialog uses its own frame attributes as the working copy: the constructor takes them from
 * the target window, the controls change them and redraw the dialog's frame, and Accept copies
 * them to the application's windows. The radio set picks the slot that GetSlotColor and
 * SetSlotColor work on, so changing slots means refilling the sliders, fields and colour button
 * through SyncControls. A slider reports twice: HandleViewChanged stores the new component, and
 * HandleViewHit then shows a changed background. That background is held in a member of its own,
 * because it is applied later than the frame colours.
 */
#include "WindowPrefDlg.h"

#include "CheckBox.h"
#include "ColorButton.h"
#include "DiskImage.h"
#include "EditText.h"
#include "FWApp.h"
#include "FWBackgroundImage.h"
#include "FWDrawContext.h"
#include "FWFileRequest.h"
#include "FWException.h"
#include "FWFileType.h"
#include "FWReporting.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWStr.h"
#include "FWViewMngr.h"
#include "RadioButtonSet.h"
#include "Slider.h"
#include "WidgetSupport.h"

namespace {

// Both tables run red, green, blue, the index that Component, fSliders and fFields use too. They
// are needed because the field IDs (15, 9, 10) do not follow one another.
constexpr int32_t kSliderIDs[3] = {WindowPrefDlg::kRedSlider, WindowPrefDlg::kGreenSlider,
                                   WindowPrefDlg::kBlueSlider};
constexpr int32_t kFieldIDs[3] = {WindowPrefDlg::kRedField, WindowPrefDlg::kGreenField,
                                  WindowPrefDlg::kBlueField};
constexpr int32_t kBackgroundSlot = 3;

// Returns a reference into the caller's colour, so it serves for reading and for assigning. Any
// index other than 0 and 1 gives blue; callers pass 0 to 2.
uint8_t& Component(FWColor& color, int index)
{
    return index == 0 ? color.red : index == 1 ? color.green : color.blue;
}

// A null view, or one that is no colour slider, gives -1, which both handlers test before using
// the index.
int SliderIndex(FWView* view)
{
    for (int i = 0; i < 3; ++i)
        if (view && view->GetID() == kSliderIDs[i])
            return i;
    return -1;
}

}  // namespace

bool FWColorDiffers(const FWColor& a, const FWColor& b)
{
    return a.red != b.red || a.green != b.green || a.blue != b.blue;
}

// The target's values go in even when the interface cannot be opened; only the control setup is
// skipped then, and the slider and field pointers stay null. The controls are filled from the
// dialog's own attributes, so the copying has to come first. The third colour is carried along
// although no slot edits it.
WindowPrefDlg::WindowPrefDlg(FWWindow*, FWWindow* target)
    : fTarget(target), fOpeningBackColor(), fOpeningPicture(FWGetBackgroundImage()),
      fSliders{nullptr, nullptr, nullptr}, fFields{nullptr, nullptr, nullptr}, fOpen(false)
{
    SetTitle("Window Preferences", false);
    fOpen = OpenWithDefaultRect(nullptr, kInterfaceID);
    if (fTarget) {
        SetTitleFont(fTarget->GetTitleFont());
        SetTopInset(fTarget->GetContentTop());
        SetBackColor(fTarget->GetBackColor());
        SetSecondColor(fTarget->GetSecondColor());
        SetTitleColor(fTarget->GetTitleColor());
        SetThirdColor(fTarget->GetThirdColor());
        SetFrameFlag(fTarget->GetFrameFlag());
        ApplyBackColor(fTarget->GetEraseColor());
    }
    fOpeningBackColor = GetEraseColor();
    fEditedBackColor = fOpeningBackColor;
    if (!fOpen)
        return;
    const FWFont& font = GetTitleFont();
    GSetLong(this, kSizeField, font.GetSize());
    // Each style box stands for one bit of the font style, counted from the first box: ID 21 is
    // bit 2, value 4. HandleViewHit uses the same mapping in reverse.
    for (int32_t id = kFirstStyleBox; id <= kLastStyleBox; ++id)
        CheckBox::GSetState(this, id, (font.GetStyle() >> (id - kFirstStyleBox)) & 1, nullptr);
    CheckBox::GSetState(this, kFlagBox, GetFrameFlag() ? 1 : 0, nullptr);
    ColorButton::GSetColor(this, kColorButton, GetBackColor(), nullptr);
    // Slot 0 has to be chosen before SyncControls below, which asks the set which colour to show.
    RadioButtonSet::GSetButton(this, kSlotSet, 0, nullptr);
    Show();
    for (int i = 0; i < 3; ++i) {
        fSliders[i] = Widget::Find<Slider>(this, kSliderIDs[i]);
        fFields[i] = Widget::Find<EditText>(this, kFieldIDs[i]);
    }
    SyncControls();
}

WindowPrefDlg::~WindowPrefDlg() = default;

// An answer outside the four slots gives black here and is ignored by SetSlotColor, so no
// attribute changes without a valid slot.
FWColor WindowPrefDlg::GetSlotColor()
{
    switch (RadioButtonSet::GGetButton(this, kSlotSet, nullptr)) {
    case 0: return GetBackColor();
    case 1: return GetSecondColor();
    case 2: return GetTitleColor();
    case kBackgroundSlot: return fEditedBackColor;
    default: return gFWBlack;
    }
}

void WindowPrefDlg::SetSlotColor(const FWColor& color)
{
    switch (RadioButtonSet::GGetButton(this, kSlotSet, nullptr)) {
    case 0: SetBackColor(color); break;
    case 1: SetSecondColor(color); break;
    case 2: SetTitleColor(color); break;
    // The dialog shows it when the slider's press ends.
    case kBackgroundSlot: fEditedBackColor = color; break;
    default: break;
    }
}

void WindowPrefDlg::ShowComponent(EditText* field, double value)
{
    if (!field)
        return;
    FWStr<255> text;
    text.SetFloat(value, 2, static_cast<int16_t>(EditText::FloatPrecision()), false);
    field->SetString(text);
}

// Brings the controls in line with the chosen slot. A component of 51 puts its slider at 51 / 255
// * 100 = 20. The setters run without a draw context, so the sliders and fields are invalidated
// afterwards to be repainted.
void WindowPrefDlg::SyncControls()
{
    FWColor c = GetSlotColor();
    ColorButton::GSetColor(this, kColorButton, c, nullptr);
    for (int i = 0; i < 3; ++i) {
        if (fSliders[i])
            fSliders[i]->SetValue(static_cast<float>(Component(c, i) / 255.0 * 100.0));
        ShowComponent(fFields[i], Component(c, i) / 255.0);
    }
    for (int i = 0; i < 3; ++i) {
        if (fSliders[i])
            fSliders[i]->Invalidate();
        if (fFields[i])
            fFields[i]->Invalidate();
    }
}

void WindowPrefDlg::RedrawFrame()
{
    if (!IsShown())
        return;
    FWDrawContext context(this);
    DrawFrame(&context);
}

bool WindowPrefDlg::HandleViewChanged(FWView* view, FWViewMessage)
{
    const int i = SliderIndex(view);
    // The pointer test also covers a change reported while the constructor has not yet looked the
    // sliders up.
    if (i < 0 || !fSliders[i])
        return true;
    // The percentage as 0..255: times 255 / 100 rather than 2.55, which is a little below
    // 2.55 in binary and would leave 100 % at 254.
    const double byte = static_cast<double>(fSliders[i]->GetValue()) * 255.0 / 100.0;
    // The cast drops the fraction after the limits are applied: a slider at 50 gives 127.5 and so
    // 127.
    const int32_t component = byte < 0 ? 0 : byte > 255 ? 255 : static_cast<int32_t>(byte);
    ShowComponent(fFields[i], component);
    if (fFields[i])
        fFields[i]->Invalidate();
    FWColor c = GetSlotColor();
    Component(c, i) = static_cast<uint8_t>(component);
    SetSlotColor(c);
    ColorButton::GSetColor(this, kColorButton, c, nullptr);
    if (FWView* button = ViewMngr().FindViewByID(kColorButton))
        button->Invalidate();
    RedrawFrame();
    return true;
}

bool WindowPrefDlg::HandleViewHit(FWView* view)
{
    if (FWModalDialog::HandleViewHit(view))
        return true;
    if (!view)
        return true;
    const int32_t id = view->GetID();
    // A released slider matters only for the background slot. The frame colours were already
    // redrawn during the drag, but a new background means erasing the whole content, which wipes
    // the views, so they and then the frame are drawn again.
    if (SliderIndex(view) >= 0) {
        if (RadioButtonSet::GGetButton(this, kSlotSet, nullptr) == kBackgroundSlot) {
            ApplyBackColor(fEditedBackColor);
            if (IsShown()) {
                FWDrawContext context(this);
                FWRect content = GetContentRect();
                content.MoveTo(0, 0);
                context.EraseRect(&content, fEditedBackColor);
                ViewMngr().Draw(&context);
                DrawFrame(&context);
            }
        }
    } else if (id == kSlotSet) {
        SyncControls();
    } else if (id >= kFirstStyleBox && id <= kLastStyleBox) {
        FWFont font = GetTitleFont();
        const uint8_t bit = static_cast<uint8_t>(1 << (id - kFirstStyleBox));
        const bool on = CheckBox::GGetState(this, id, nullptr) != 0;
        font.SetStyle(static_cast<uint8_t>(on ? (font.GetStyle() | bit) : (font.GetStyle() & ~bit)));
        SetTitleFont(font);
        RedrawFrame();
    } else if (id == kFlagBox) {
        SetFrameFlag(CheckBox::GGetState(this, id, nullptr) != 0);
        RedrawFrame();
    } else if (id == kColorButton) {
        SetSlotColor(ColorButton::GGetColor(this, kColorButton));
        RedrawFrame();
    } else if (id == kPictureButton) {
        FWFileRequest request;
        request.AddFileType(FWFileType(FWResMakeType("HVDI"), "img", "Image Files"));
        if (request.RunOpenDialog()) {
            // The image belongs to this block until it is handed to FWSetBackgroundImage. A load
            // that fails or throws leaves loaded false, so the object is deleted and the present
            // picture stays.
            DiskImage* image = new DiskImage(request.ChosenPath());
            bool loaded = false;
            try {
                loaded = image->Load();
            } catch (FWException& failure) {
                FWReportException(failure, "use the file as the windows' background picture");
            }
            if (loaded)
                FWSetBackgroundImage(image);
            else
                delete image;
        }
    }
    return true;
}

bool WindowPrefDlg::Accept(FWView*)
{
    if (!FWApp::HasInstance())
        return true;
    // The picture is compared by pointer and the colour without alpha, so a change of alpha alone
    // does not count as a new background.
    const bool backgroundChanged =
        FWColorDiffers(fEditedBackColor, fOpeningBackColor) || FWGetBackgroundImage() != fOpeningPicture;
    FWList<FWWindow>& windows = FWApp::Instance()->GetWindowList();
    for (ListNode<FWWindow>* node = windows.Head(); node; node = node->Next()) {
        FWWindow* window = node->Data();
        window->SetTitleFont(GetTitleFont());
        window->SetTopInset(GetContentTop());
        window->SetBackColor(GetBackColor());
        window->SetSecondColor(GetSecondColor());
        window->SetTitleColor(GetTitleColor());
        window->SetThirdColor(GetThirdColor());
        window->SetFrameFlag(GetFrameFlag());
        if (backgroundChanged) {
            window->ApplyBackColor(FWGetStandardColor(0));
            if (window->IsShown()) {
                FWDrawContext context(window);
                FWRect all = window->GetContentRect();
                all.MoveTo(0, 0);
                context.EraseRect(&all, FWGetStandardColor(0));
            }
        }
        // Done for every window in the list, changed background or not, because the frame
        // attributes were set on all of them.
        window->InvalidateRect(nullptr);
    }
    return true;
}
