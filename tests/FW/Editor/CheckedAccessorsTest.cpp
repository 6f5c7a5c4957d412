// The checked accessors of the colour slider, the label and the tab control: on a control of
// their class they do what the class's own accessor does; on another class (or no control)
// they report the accessor's text and leave the step undone.

#include "SettingsDialogTestSupport.h"
#include "WidgetTestSupport.h"

#include "CheckedAccessors.h"
#include "ColorSlider.h"
#include "EditText.h"
#include "FWDynamicString.h"
#include "StaticText.h"
#include "TabControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace WidgetTest;

namespace {

// No control gets the id 99, so a lookup of kNothing finds nothing and covers the case of a
// missing control.
enum : int32_t { kSlider = 1, kLabel = 2, kTabs = 3, kField = 4, kNothing = 99 };

class CheckedAccessorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = OpenReportWindow(420, 300);
        ColorSlider* slider = AddToTree<ColorSlider>(*window);
        slider->Init(window.get(), FWRect(10, 10, 200, 30), ColorSlider::kRed);
        slider->SetID(kSlider);
        label = AddToTree<StaticText>(*window);
        FWDynamicString text("before");
        label->Init(window.get(), FWRect(10, 40, 200, 54), &text, 0);
        label->SetID(kLabel);
        TabControl* tabs = AddToTree<TabControl>(*window);
        // The count passed to Init has to agree with the length of this array.
        const FWStr<31> names[2] = {FWStr<31>("One"), FWStr<31>("Two")};
        tabs->Init(window.get(), FWRect(10, 60, 300, 200), 2, names);
        tabs->SetID(kTabs);
        EditText* field = AddToTree<EditText>(*window);
        const FWRect place(10, 210, 200, 226);
        field->Init(window.get(), &place, nullptr);
        field->SetID(kField);
    }

    ReportWindowPtr window;
    // Kept so that the checks read the text from the label itself rather than through the
    // accessors under test.
    StaticText* label = nullptr;
};

TEST_F(CheckedAccessorsTest, TheirOwnClassIsServedAndAnyOtherIsReported)
{
    FWWindow* w = window.get();
    Checked::GSetValue(w, kSlider, 40.0f);
    EXPECT_FLOAT_EQ(Checked::GGetValue(w, kSlider), 40.0f);
    Checked::GSetString<StaticText>(w, kLabel, FWDynamicString("a text"));
    EXPECT_STREQ(label->GetText().CStr(), "a text");
    // The number goes in as decimal text and replaces "a text". The "-17" then stays as the mark
    // that the failing calls below must not disturb.
    Checked::GSetLong<StaticText>(w, kLabel, -17);
    EXPECT_STREQ(label->GetText().CStr(), "-17");
    // Tabs count from zero and none has been chosen since Init, so the first of the two is active.
    EXPECT_EQ(Checked::GGetActiveTab(w, kTabs), 0);

    struct Case {
        const char* text;
        // Holds the window pointer by value and runs only inside the loop, once a recorder is
        // listening.
        std::function<void()> call;
    };
    // Each id here names a control of another class, except kNothing, which names none. A getter
    // still has to return something, and that is zero.
    const Case cases[] = {
        {"Called 'GSetValue' on a non-ColorSlider object.", [w] { Checked::GSetValue(w, kField, 3.0f); }},
        {"Called 'GGetValue' on a non-ColorSlider object.", [w] { EXPECT_EQ(Checked::GGetValue(w, kLabel), 0.0f); }},
        {"Called 'GSetString' on a non-StaticText object.",
         [w] { Checked::GSetString<StaticText>(w, kField, FWDynamicString("x")); }},
        {"Called 'GSetLong' on a non-StaticText object.", [w] { Checked::GSetLong<StaticText>(w, kNothing, 5); }},
        {"Called 'GGetActiveTab' on a non-TabControl object.",
         [w] { EXPECT_EQ(Checked::GGetActiveTab(w, kSlider), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new recorder for each case keeps the count below to the reports of this one call.
        SettingsTest::AssertionRecorder assertions;
        c.call();
        // ASSERT and not EXPECT, because the next line's message reads texts[0], which does not
        // exist when nothing was reported.
        ASSERT_EQ(assertions.texts.size(), 1u);
        EXPECT_TRUE(assertions.Saw(c.text)) << assertions.texts[0];
    }
    // Nothing was done where the class did not match.
    EXPECT_FLOAT_EQ(Checked::GGetValue(w, kSlider), 40.0f);
    EXPECT_STREQ(label->GetText().CStr(), "-17");
}

}  // namespace
