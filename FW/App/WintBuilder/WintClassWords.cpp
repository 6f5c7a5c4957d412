/*
 * Connects the words of a window description with the widget classes they configure. The tables
 * say which words a class takes and within what limits, and Find looks them up. Build wraps a
 * description in Settings, picks the branch for the view's real class and turns the words into an
 * Init call followed by setters. Faults that the tables cannot express, such as two words that
 * exclude each other, are thrown by the builders and turned into a sentence and a line by Build.
 * Finish comes last, once a view's pages exist, because the page to show cannot be chosen earlier.
 */
#include "WintClassWords.h"

#include "BranchItem.h"
#include "CancelButton.h"
#include "CheckBox.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "EditText.h"
#include "FWCmdView.h"
#include "FWOutlineView.h"
#include "ListBox.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "Popup.h"
#include "Divider.h"
#include "FWResourceFile.h"
#include "FWStr.h"
#include "FWWindow.h"
#include "Group.h"
#include "OKButton.h"
#include "PictureBox.h"
#include "PushButton.h"
#include "RadioButtonSet.h"
#include "Scroller.h"
#include "StaticText.h"
#include "TabControl.h"

#include <cstring>
#include <limits>
#include <vector>

namespace WintClassWords {

namespace {

constexpr int64_t kLow32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kHigh32 = std::numeric_limits<int32_t>::max();

// Labels of buttons and tabs hold 31 characters; texts of labels and captions 255.
const Word kButtonWords[] = {
    {"label", 0, 1, 0, 0, 31},         {"icon", 1, 0, kLow32, kHigh32, 0}, {"style", 1, 0, -128, 127, 0},
    {"toggle", 0, 0, 0, 0, 0},         {"align", 1, 0, -128, 127, 0},      {"icon-position", 1, 0, -128, 127, 0},
    {"bold", 0, 0, 0, 0, 0},
};
// A row holds the word, how many numbers and how many texts follow it, the lowest and highest
// number, and the longest text. A count of -1 leaves the amount open, and two zero counts make a
// plain flag, such as "shadowed". "links" is open here, so BuildCheckBox has to check the number
// of links itself.
const Word kCheckBoxWords[] = {
    {"label", 0, 1, 0, 0, 255},   {"state", 1, 0, 0, 1, 0},       {"links", -1, 0, kLow32, kHigh32, 0},
    {"invert-links", 0, 0, 0, 0, 0}, {"shadowed", 0, 0, 0, 0, 0},
};
const Word kRadioWords[] = {
    {"buttons", 0, -1, 0, 0, 255}, {"count", 1, 0, 0, 255, 0}, {"selected", 1, 0, kLow32, kHigh32, 0},
};
const Word kStaticTextWords[] = {
    {"text", 0, 1, 0, 0, 255}, {"mode", 1, 0, -128, 127, 0},
};
const Word kEditTextWords[] = {
    {"label", 0, 1, 0, 0, 255}, {"number", 1, 0, 0, 5, 0}, {"relative", 0, 0, 0, 0, 0},
};
// The upper limit is that of an unsigned 32-bit value, beyond int32_t, so Build reads this word
// with Number and not with Int.
const Word kOutlineWords[] = {
    {"options", 1, 0, 0, 0xFFFFFFFFll, 0},
};
// "selected" may be -1, the value that BuildPopup also passes when there are no items.
const Word kPopupWords[] = {
    {"label", 0, 1, 0, 0, 255},      {"items", 0, -1, 0, 0, 255},   {"selected", 1, 0, -1, kHigh32, 0},
    {"hide-selection", 0, 0, 0, 0, 0}, {"always-report", 0, 0, 0, 0, 0},
};
const Word kGroupWords[] = {
    {"caption", 0, 1, 0, 0, 255}, {"position", 1, 0, -128, 127, 0}, {"style", 1, 0, -128, 127, 0},
    {"current", 1, 0, 0, kHigh32, 0},
};
const Word kPictureWords[] = {
    {"image", 1, 0, kLow32, kHigh32, 0}, {"type", 0, 1, 0, 0, 4},
};
const Word kScrollerWords[] = {
    {"range", 2, 0, kLow32, kHigh32, 0}, {"value", 1, 0, kLow32, kHigh32, 0},
};
const Word kTabWords[] = {
    {"tabs", 0, -1, 0, 0, 31}, {"side-tabs", 0, 0, 0, 0, 0}, {"current", 1, 0, 0, kHigh32, 0},
};

const Word kColorButtonWords[] = {
    {"label", 0, 1, 0, 0, 31}, {"color", 4, 0, 0, 255, 0}, {"no-alpha", 0, 0, 0, 0, 0},
    {"prompt", 0, 1, 0, 0, 255}, {"bold", 0, 0, 0, 0, 0},
};
// A colour slider's range and value are whole numbers here (the pickers' ranges are).
const Word kColorSliderWords[] = {
    {"type", 1, 0, 0, ColorSlider::kTypeCount - 1, 0}, {"range", 2, 0, -1000000, 1000000, 0},
    {"value", 1, 0, -1000000, 1000000, 0}, {"steps", 1, 0, 0, kHigh32, 0},
};

// One class name with its table. Classes may share a table, as the three push buttons do.
struct ClassWords {
    const char* className;
    const Word* words;
    size_t count;
};

// Takes the row count from the array's type, so a word added to a table is found without a number
// to update elsewhere.
template <size_t N>
constexpr ClassWords Entry(const char* name, const Word (&words)[N])
{
    return ClassWords{name, words, N};
}

// A class that is built but has no words of its own, such as Divider or ListBox, has no entry, and
// Find then answers null for whatever word is asked.
const ClassWords kClasses[] = {
    Entry("PushButton", kButtonWords),   Entry("OKButton", kButtonWords),   Entry("CancelButton", kButtonWords),
    Entry("CheckBox", kCheckBoxWords),   Entry("RadioButtonSet", kRadioWords), Entry("StaticText", kStaticTextWords),
    Entry("Group", kGroupWords),         Entry("PictureBox", kPictureWords), Entry("Scroller", kScrollerWords),
    Entry("TabControl", kTabWords),      Entry("EditText", kEditTextWords),
    Entry("FWOutlineView", kOutlineWords), Entry("Popup", kPopupWords),
    Entry("ColorButton", kColorButtonWords), Entry("ColorSlider", kColorSliderWords),
};

// A description's settings, read the way a class's Init wants them.
class Settings {
public:
    // Keeps a reference only: the description must outlive this object and the pointers it gives
    // out.
    explicit Settings(const WintViewDescription& description) : fDescription(description) {}

    bool Has(const char* word) const { return fDescription.Setting(word) != nullptr; }
    // The fallback covers both a missing word and a word with too few numbers: index 1 of a
    // setting that holds one number gives the fallback.
    int64_t Number(const char* word, int64_t fallback, size_t index = 0) const
    {
        const WintSetting* setting = fDescription.Setting(word);
        return setting && index < setting->numbers.size() ? setting->numbers[index] : fallback;
    }
    int32_t Int(const char* word, int32_t fallback, size_t index = 0) const
    {
        return static_cast<int32_t>(Number(word, fallback, index));
    }
    const std::vector<int64_t>* Numbers(const char* word) const
    {
        const WintSetting* setting = fDescription.Setting(word);
        return setting ? &setting->numbers : nullptr;
    }
    const std::vector<std::string>* Texts(const char* word) const
    {
        const WintSetting* setting = fDescription.Setting(word);
        return setting ? &setting->texts : nullptr;
    }
    // Null when the word is missing or has no text; otherwise the first text, pointing into the
    // description.
    const char* Text(const char* word) const
    {
        const std::vector<std::string>* texts = Texts(word);
        return texts && !texts->empty() ? (*texts)[0].c_str() : nullptr;
    }
    // The line to blame in a fault: the word's own, or the view's when the word is not there.
    int32_t Line(const char* word) const
    {
        const WintSetting* setting = fDescription.Setting(word);
        return setting ? setting->line : fDescription.line;
    }

    // A full rectangle wins over a bare position. A position of 10, 20 becomes the empty rectangle
    // 10, 20, 10, 20, which carries the corner but no size. With neither, the default rectangle is
    // returned, and HasRect is how a builder tells that case apart.
    FWRect Rect() const
    {
        const WintViewDescription& d = fDescription;
        if (d.hasRect)
            return FWRect(d.left, d.top, d.right, d.bottom);
        if (d.hasAt)
            return FWRect(d.atH, d.atV, d.atH, d.atV);
        return FWRect();
    }
    bool HasRect() const { return fDescription.hasRect || fDescription.hasAt; }

private:
    const WintViewDescription& fDescription;
};

// Thrown by the builders to leave from any depth and caught in Build, which copies both members to
// its caller.
struct Fault {
    int32_t line;
    std::string sentence;
};

// Touches only what the description names, so the class's own defaults stand for the rest.
// "toggle" and "bold" can only be switched on; leaving them out is the way to keep them as they
// are.
void ApplyButtonSetters(PushButton* button, const Settings& s)
{
    if (s.Has("style"))
        button->SetStyle(s.Int("style", 0));
    if (s.Has("toggle"))
        button->SetToggle(true);
    if (s.Has("icon-position"))
        button->SetIconPosition(s.Int("icon-position", 0));
    if (s.Has("align"))
        button->SetAlignment(s.Int("align", 0));
    if (s.Has("bold"))
        button->SetBold(true);
}

// The class name must be the one the view was made from. It narrows the choice to two classes, so
// a button that is not an OKButton is cast to CancelButton without a further test. A missing label
// goes to Init as null and not as an empty text.
void BuildButton(PushButton* button, FWWindow& window, const Settings& s, const std::string& className)
{
    const FWStr<31> label(s.Text("label"));
    const FWString* given = s.Has("label") ? &label : nullptr;
    if (className == "OKButton" || className == "CancelButton") {
        if (OKButton* ok = dynamic_cast<OKButton*>(button))
            ok->Init(&window, s.Rect(), given);
        else
            static_cast<CancelButton*>(button)->Init(&window, s.Rect(), given);
        // Init of these two classes is given no icon, so it is set afterwards, and the button's
        // own rectangle is then set once more with the icon in place.
        if (s.Has("icon")) {
            button->SetIcon(s.Int("icon", 0));
            button->SetRect(button->Rect());
        }
    } else {
        button->Init(&window, s.Rect(), given, s.Int("icon", 0));
    }
    ApplyButtonSetters(button, s);
}

void BuildColorButton(ColorButton* button, FWWindow& window, const Settings& s)
{
    // Each component has its own fallback: without "color" the four arguments are 255, 0, 0, 0.
    const FWColor color(s.Int("color", 255, 0), s.Int("color", 0, 1), s.Int("color", 0, 2), s.Int("color", 0, 3));
    button->Init(&window, s.Rect(), color);
    if (s.Has("label"))
        button->SetLabel(FWStr<31>(s.Text("label")));
    if (s.Has("bold"))
        button->SetBold(true);
    if (s.Has("no-alpha"))
        button->SetEditAlpha(false);
    if (s.Has("prompt"))
        button->SetPrompt(FWStr<255>(s.Text("prompt")));
}

void BuildColorSlider(ColorSlider* slider, FWWindow& window, const Settings& s)
{
    slider->Init(&window, s.Rect(), s.Int("type", 0));
    // SetRange takes all four values together, so one of the words is enough to call it and the
    // others get defaults: a "value" of 40 alone gives the range 0 to 100, value 40 and 0 steps.
    // With none of them the slider keeps what Init gave it.
    if (s.Has("range") || s.Has("value") || s.Has("steps"))
        slider->SetRange(static_cast<float>(s.Int("range", 0, 0)), static_cast<float>(s.Int("range", 100, 1)),
                         static_cast<float>(s.Int("value", 0)), s.Int("steps", 0));
}

void BuildCheckBox(CheckBox* box, FWWindow& window, const Settings& s)
{
    const FWStr<255> label(s.Text("label"));
    // Only the top left corner is used; the right and bottom of a described rectangle have no
    // effect on a check box.
    const FWPoint point = s.Rect().TopLeft();
    box->Init(&window, &point, s.Has("label") ? &label : nullptr);
    if (const std::vector<int64_t>* links = s.Numbers("links")) {
        if (links->size() > static_cast<size_t>(CheckBox::kLinkCount))
            throw Fault{s.Line("links"), "a CheckBox links at most 6 views"};
        // The order in the description decides the slot: links 12 and 15 put 12 in slot 0 and 15
        // in slot 1.
        for (size_t slot = 0; slot < links->size(); ++slot)
            box->SetLinkedID(static_cast<int32_t>(slot), static_cast<int32_t>((*links)[slot]));
    }
    if (s.Has("invert-links"))
        box->SetInvertLinks(true);
    if (s.Has("shadowed"))
        box->SetShadowedLabel(true);
    if (s.Has("state"))
        box->SetState(static_cast<uint8_t>(s.Int("state", 1)));
}

void BuildEditText(EditText* field, FWWindow& window, const Settings& s)
{
    // Checked before Init, so a field with this fault is not touched at all.
    if (s.Has("relative") && !s.Has("number"))
        throw Fault{s.Line("relative"), "an EditText takes \"relative\" only with \"number\""};
    const FWStr<255> label(s.Text("label"));
    const FWRect rect = s.Rect();
    field->Init(&window, &rect, s.Has("label") ? &label : nullptr);
    if (s.Has("number"))
        field->SetNumberEntry(true, s.Int("number", 0), s.Has("relative"));
}

void BuildPopup(Popup* popup, FWWindow& window, const Settings& s)
{
    // The menu is filled and handed over before Init, so the items are there when Init is given
    // the selected index. Neither the menu nor its items are deleted here.
    if (const std::vector<std::string>* names = s.Texts("items")) {
        FWOpMenu* menu = new FWOpMenu("");
        for (const std::string& name : *names)
            menu->AppendItem(new FWOpItem(name.c_str()));
        popup->InitMenu(&window, menu, true);
    }
    const FWStr<255> label(s.Text("label"));
    // Without "selected" a popup with items starts on the first one (0) and a popup without items
    // on -1. The last argument is the opposite of "hide-selection", so the selection shows by
    // default.
    popup->Init(&window, s.Rect(), s.Has("label") ? &label : nullptr, s.Int("selected", s.Has("items") ? 0 : -1),
                !s.Has("hide-selection"));
    if (s.Has("always-report"))
        popup->SetAlwaysReportHit(true);
}

void BuildRadioSet(RadioButtonSet* set, FWWindow& window, const Settings& s)
{
    // Both words would set the number of buttons, so giving both is a fault and neither takes
    // precedence.
    if (s.Has("buttons") && s.Has("count"))
        throw Fault{s.Line("count"), "a RadioButtonSet takes its buttons from \"buttons\" or from \"count\", not both"};
    const FWPoint point = s.Rect().TopLeft();
    if (const std::vector<std::string>* texts = s.Texts("buttons")) {
        // Init wants the captions as one array, so they are gathered in a vector that lives until
        // the call returns.
        std::vector<FWStr<255>> captions;
        for (const std::string& text : *texts)
            captions.emplace_back(text.c_str());
        set->Init(&window, point, static_cast<int32_t>(captions.size()), captions.data());
    } else {
        // With "count" the buttons have no captions; with neither word the count is 0.
        set->Init(&window, point, s.Int("count", 0), static_cast<const FWStr<255>*>(nullptr));
    }
    if (s.Has("selected"))
        set->SetButton(s.Int("selected", 0));
}

void BuildPicture(PictureBox* box, FWWindow& window, const Settings& s)
{
    uint32_t type = FWResMakeType("argb");
    if (const char* text = s.Text("type")) {
        // The table only caps the length at 4, so shorter texts are turned away here, before four
        // bytes are read below.
        if (std::strlen(text) != 4)
            throw Fault{s.Line("type"), "a resource type is four characters"};
        // The first character lands in the highest byte: "argb" becomes 0x61726762. The step
        // through uint8_t keeps a character above 127 from being sign-extended over the other
        // bytes.
        type = (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
    }
    box->Init(&window, s.Rect(), s.Int("image", 0), type);
}

void BuildTabs(TabControl* tabs, FWWindow& window, const Settings& s)
{
    // Without "tabs" the vector stays empty and Init is told of 0 tabs. "current" is not read here
    // but in Finish.
    std::vector<FWStr<31>> names;
    if (const std::vector<std::string>* texts = s.Texts("tabs"))
        for (const std::string& text : *texts)
            names.emplace_back(text.c_str());
    tabs->Init(&window, s.Rect(), static_cast<int32_t>(names.size()), names.data());
    if (s.Has("side-tabs"))
        tabs->SetTopTabs(false);
}

}  // namespace

// Names are compared exactly, case included. Null means an unknown word or a class without an
// entry, with no distinction between them. The result points into a static table, so the caller
// may keep it but must not free it.
const Word* Find(const std::string& className, const std::string& word)
{
    for (const ClassWords& entry : kClasses) {
        if (className != entry.className)
            continue;
        for (size_t i = 0; i < entry.count; ++i)
            if (word == entry.words[i].word)
                return &entry.words[i];
    }
    return nullptr;
}

// These are also the two classes whose tables offer "current", the word that Finish acts on.
bool HasPages(const std::string& className)
{
    return className == "Group" || className == "TabControl";
}

// On true, rectTaken says whether the view's builder dealt with the rectangle; when it is false
// the caller still has to set it. error and errorLine are written only on a Fault, and the view
// may be partly set up by then: a check box with too many links has already been through Init.
// Other exceptions pass through to the caller.
bool Build(FWView* view, FWWindow& window, const WintViewDescription& description, bool& rectTaken,
           std::string& error, int32_t& errorLine)
{
    const Settings s(description);
    const std::string& name = description.className;
    rectTaken = true;
    try {
        // The first cast that succeeds decides, so a derived class has to be tested before its
        // base, or the base's branch would take it. OK and Cancel buttons are meant to be caught
        // by the PushButton branch, where BuildButton tells them apart by name. Keep this in mind
        // when adding a class.
        if (ColorButton* colorButton = dynamic_cast<ColorButton*>(view)) {
            BuildColorButton(colorButton, window, s);
        } else if (PushButton* button = dynamic_cast<PushButton*>(view)) {
            BuildButton(button, window, s, name);
        } else if (ColorSlider* slider = dynamic_cast<ColorSlider*>(view)) {
            BuildColorSlider(slider, window, s);
        } else if (CheckBox* box = dynamic_cast<CheckBox*>(view)) {
            BuildCheckBox(box, window, s);
        } else if (EditText* field = dynamic_cast<EditText*>(view)) {
            BuildEditText(field, window, s);
        } else if (FWCmdView* log = dynamic_cast<FWCmdView*>(view)) {
            log->Init(&window, s.Rect());
        } else if (Popup* popup = dynamic_cast<Popup*>(view)) {
            BuildPopup(popup, window, s);
        } else if (ListBox* list = dynamic_cast<ListBox*>(view)) {
            list->Init(&window, s.Rect());
        } else if (FWOutlineView* outline = dynamic_cast<FWOutlineView*>(view)) {
            outline->Init(&window, s.Rect(), static_cast<uint32_t>(s.Number("options", 0)));
        } else if (RadioButtonSet* set = dynamic_cast<RadioButtonSet*>(view)) {
            BuildRadioSet(set, window, s);
        } else if (StaticText* text = dynamic_cast<StaticText*>(view)) {
            const FWStr<255> words(s.Text("text"));
            text->Init(&window, s.Rect(), s.Has("text") ? &words : nullptr, s.Int("mode", 0));
        } else if (Group* group = dynamic_cast<Group*>(view)) {
            const FWStr<255> caption(s.Text("caption"));
            group->Init(&window, s.Rect(), s.Has("caption") ? &caption : nullptr, s.Int("position", 0),
                        s.Int("style", 0));
        } else if (PictureBox* box = dynamic_cast<PictureBox*>(view)) {
            BuildPicture(box, window, s);
        } else if (Scroller* scroller = dynamic_cast<Scroller*>(view)) {
            const FWRect rect = s.Rect();
            // Init gets null, not an empty rectangle, when the description gives neither a
            // rectangle nor a position; the divider below does the same.
            scroller->Init(&window, s.HasRect() ? &rect : nullptr);
            // The range goes in before the value, so that the value is set on a scroller that
            // already has its described range.
            if (s.Has("range"))
                scroller->SetRange(s.Int("range", 0, 0), s.Int("range", 0, 1));
            if (s.Has("value"))
                scroller->SetValue(s.Int("value", 0));
        } else if (Divider* divider = dynamic_cast<Divider*>(view)) {
            const FWRect rect = s.Rect();
            divider->Init(&window, s.HasRect() ? &rect : nullptr);
        } else if (TabControl* tabs = dynamic_cast<TabControl*>(view)) {
            BuildTabs(tabs, window, s);
        } else {
            // The plain views: attached as a program attaches them; the rectangle is
            // theirs to take as it is.
            view->SetWindow(&window);
            rectTaken = false;
        }
    } catch (const Fault& fault) {
        error = fault.sentence;
        errorLine = fault.line;
        return false;
    }
    return true;
}

// To be called after the view's pages have been added, since it looks the page up. Without
// "current" it succeeds and leaves the view alone.
bool Finish(FWView* view, const WintViewDescription& description, std::string& error, int32_t& errorLine)
{
    const Settings s(description);
    if (!s.Has("current"))
        return true;
    FWBranchingControl* control = dynamic_cast<FWBranchingControl*>(view);
    const int32_t page = s.Int("current", 0);
    // Covers a view that has no pages at all as well as a number past the last one: with two
    // pages, 0 and 1 are accepted and 2 is reported on the line of "current".
    if (!control || !control->GetBranch(page)) {
        error = "there is no page " + std::to_string(page) + " to show (pages count from 0)";
        errorLine = s.Line("current");
        return false;
    }
    control->SetCurrentBranch(page);
    return true;
}

}  // namespace WintClassWords
