/*
 * Checks how a message request holds its text and buttons, and how showing it reaches whichever
 * presenter is installed. A MessageRecorder installs itself while it lives and gives way to the
 * previous presenter when destroyed, so scopes decide who answers. Without a presenter the text
 * goes to the debugger output and the answer is chosen from the request itself. The installed
 * presenter is shared state, so tests that need none assert that first.
 */
#include "FWMessagePresenter.h"
#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FWMessageRequestTest, DefaultsAreOneOKButtonAndIcon140)
{
    // The text is kept as given; the %s is not treated as a format.
    FWMessageRequest request("Hello %s");
    EXPECT_EQ("Hello %s", TextOf(request.Text()));
    EXPECT_EQ(140, request.Icon());
    EXPECT_FALSE(request.Beep());
    EXPECT_EQ("OK", TextOf(request.ButtonText(kFWFirstButton)));
    EXPECT_TRUE(request.HasButton(kFWFirstButton));
    EXPECT_FALSE(request.HasButton(kFWSecondButton));
    EXPECT_FALSE(request.HasButton(kFWThirdButton));
    EXPECT_FALSE(request.HasButton(kFWNoButton));
    EXPECT_EQ(kFWFirstButton, request.DefaultButton());
    // With a single button there is nothing to cancel with, so no button is reported.
    EXPECT_EQ(kFWNoButton, request.CancelButton());
    EXPECT_EQ("", TextOf(request.ButtonText(kFWNoButton)));
}

TEST(FWMessageRequestTest, SecondButtonIsTheCancelButtonUnlessSet)
{
    FWMessageRequest request("Quit?");
    // The cancel button is derived from the current labels: it appears with the second label and
    // goes when that label is emptied, until SetCancelButton names one.
    request.SetButton2Text("Cancel");
    EXPECT_TRUE(request.HasButton(kFWSecondButton));
    EXPECT_EQ(kFWSecondButton, request.CancelButton());
    request.SetButton2Text("");  // an empty label leaves the button out
    EXPECT_FALSE(request.HasButton(kFWSecondButton));
    EXPECT_EQ(kFWNoButton, request.CancelButton());
    request.SetButton3Text("Later");
    request.SetCancelButton(kFWThirdButton);
    request.SetDefaultButton(kFWThirdButton);
    EXPECT_EQ(kFWThirdButton, request.CancelButton());
    EXPECT_EQ(kFWThirdButton, request.DefaultButton());
    EXPECT_EQ("Later", TextOf(request.ButtonText(kFWThirdButton)));
    request.SetButton1Text(nullptr);
    EXPECT_TRUE(request.HasButton(kFWFirstButton));  // a box always has a way out
}

TEST(FWMessagePresenterTest, InstalledPresenterAnswers)
{
    MessageRecorder recorder;
    EXPECT_EQ(&recorder, FWMessagePresenter::Installed());
    // One answer is queued and used up by the first Show; the second falls back to the first
    // button.
    recorder.Answer(kFWSecondButton);
    FWMessageRequest request("Replace it?");
    request.SetButton2Text("Cancel");
    EXPECT_EQ(kFWSecondButton, FWMessagePresenter::Show(request));
    EXPECT_EQ(kFWFirstButton, FWMessagePresenter::Show(request));
    EXPECT_EQ(2u, recorder.Shown().size());
}

TEST(FWMessagePresenterTest, InstallationNestsAndUndoes)
{
    ASSERT_EQ(nullptr, FWMessagePresenter::Installed());
    {
        MessageRecorder outer;
        {
            MessageRecorder inner;
            FWMessagePresenter::Show(FWMessageRequest("one"));
            EXPECT_EQ(1u, inner.Shown().size());
        }
        // Destroying the inner recorder reinstates the outer one, which has seen nothing of the
        // message shown in between.
        EXPECT_EQ(&outer, FWMessagePresenter::Installed());
        EXPECT_TRUE(outer.Shown().empty());
    }
    EXPECT_EQ(nullptr, FWMessagePresenter::Installed());
}

TEST(FWMessagePresenterTest, WithoutPresenterTheTextGoesToTheDebuggerAndBacksOut)
{
    ASSERT_EQ(nullptr, FWMessagePresenter::Installed());
    DebuggerRecorder debugger;
    FWMessageRequest lone("Done 100%.");
    // With no one to ask, a lone button is the answer, but a question gets its cancel button so
    // that nothing is confirmed unseen.
    EXPECT_EQ(kFWFirstButton, FWMessagePresenter::Show(lone));
    FWMessageRequest question("Locate it?");
    question.SetButton2Text("Cancel");
    EXPECT_EQ(kFWSecondButton, FWMessagePresenter::Show(question));
    // This is an ASSERT because the next line indexes the list.
    ASSERT_GE(debugger.Written().size(), 2u);
    EXPECT_EQ("Done 100%.", debugger.Written()[0]);
}

TEST(FWMessagePresenterTest, PresenterFailurePropagates)
{
    MessageRecorder recorder;
    recorder.ThrowWhenShown();
    EXPECT_THROW(FWMessagePresenter::Show(FWMessageRequest("x")), std::runtime_error);
}

} // namespace
