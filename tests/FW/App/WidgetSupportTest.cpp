// What the widgets share: the report of a record of a version its class does not know.

#include "WidgetTestSupport.h"

#include "EventTestSupport.h"

#include "CheckBox.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "EditText.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWStreamExceptions.h"
#include "RadioButtonSet.h"
#include "Scroller.h"
#include "Slider.h"
#include "StaticText.h"
#include "TabControl.h"
#include "WidgetSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

class ReportsScope {
public:
    explicit ReportsScope(bool on) : fWas(Widget::ReportsUnknownVersions()) { Widget::SetReportsUnknownVersions(on); }
    ~ReportsScope() { Widget::SetReportsUnknownVersions(fWas); }

private:
    bool fWas;
};

struct VersionCase {
    const char* className;
    int lastVersion;
    std::function<Bytes(FWWindow&)> record;     // a widget of the class, written
    std::function<void(const Bytes&)> read;     // a fresh one read from the bytes
};

template <class V>
VersionCase Case(const char* className, int lastVersion)
{
    return {className, lastVersion,
            [](FWWindow& window) {
                V* view = AddToTree<V>(window);
                view->SetWindow(&window);
                view->SetRect(FWRect(10, 10, 120, 40));
                return RecordOf(*view);
            },
            [](const Bytes& bytes) { ReadBack<V>(bytes); }};
}

TEST(UnknownVersionTest, ARecordOnePastTheLastVersionIsReportedByItsClass)
{
    ReportWindowPtr window = OpenReportWindow();
    const VersionCase cases[] = {
        Case<CheckBox>("CheckBox", 1),       Case<ColorButton>("ColorButton", 1),
        Case<ColorSlider>("ColorSlider", 1), Case<EditText>("EditText", 2),
        Case<RadioButtonSet>("RadioButtonSet", 1), Case<Scroller>("Scroller", 1),
        Case<Slider>("Slider", 1),           Case<StaticText>("StaticText", 1),
        Case<TabControl>("TabControl", 1),
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.className);
        Bytes record = c.record(*window);
        ASSERT_FALSE(record.empty());
        ASSERT_EQ(record[0], c.lastVersion) << "the class's own version byte leads its record";
        const std::string expected = std::string("Unknown '") + c.className + "' version";
        {
            // The record as written reads without a word.
            EventTest::RecordingPresenter shown(kFWSecondButton);
            ReportsScope reports(true);
            c.read(record);
            EXPECT_TRUE(shown.fTexts.empty());
        }
        record[0] = static_cast<unsigned char>(c.lastVersion + 1);
        {
            EventTest::RecordingPresenter shown(kFWSecondButton);
            ReportsScope reports(true);
            try {
                c.read(record);
            } catch (const FWReadFailedException&) {
                // Fields of the known version left unread may not fit what follows; the
                // report came first.
            }
            ASSERT_EQ(shown.fTexts.size(), 1u);
            EXPECT_NE(shown.fTexts[0].find(expected), std::string::npos) << shown.fTexts[0];
            EXPECT_NE(shown.fTexts[0].find(std::string("An assertion failed in ") + c.className + " on line "),
                      std::string::npos)
                << shown.fTexts[0];
        }
        {
            // A program that does not check its programming errors reads it silently.
            EventTest::RecordingPresenter shown(kFWSecondButton);
            ReportsScope reports(false);
            try {
                c.read(record);
            } catch (const FWReadFailedException&) {
            }
            EXPECT_TRUE(shown.fTexts.empty());
        }
    }
}

}  // namespace
