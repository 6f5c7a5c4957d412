// The main loop. Asking it to quit cannot be undone for the rest of the process, so the
// test that quits runs in a process of its own.

#include "EventTestSupport.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWEventManager.h"
#include "FWException.h"
#include "FWWindow.h"
#include "FrameworkTestApp.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

using EventTest::DiscardMessages;
using EventTest::RecordingPresenter;
using EventTest::RecordingWindow;

namespace {

// Runs an action for each key that reaches it.
class ScriptedKeyWindow : public RecordingWindow {
public:
    ScriptedKeyWindow() : RecordingWindow("keys") {}
    bool KeyDown(FWEvent& event) override
    {
        RecordingWindow::KeyDown(event);
        if (fOnKey)
            fOnKey(event);
        return true;
    }
    std::function<void(FWEvent&)> fOnKey;
};

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiscardMessages();
        fWindow = std::make_unique<ScriptedKeyWindow>();
        ASSERT_TRUE(fWindow->OpenAt(100, 100, 300, 250));
        DiscardMessages();
    }
    void TearDown() override
    {
        Dependable::Broadcast(fWindow.get(), Dependable::IsBeingDeleted);
        fWindow.reset();
        DiscardMessages();
    }

    // Three keys reach the window: the first two fail, the third quits.
    void ReportedFailureThenQuit()
    {
        int keys = 0;
        FWException failure("the test wanted it so");
        fWindow->fOnKey = [&](FWEvent& event) {
            ++keys;
            if (event.GetChar() == 1) {
                // The same exception twice: the user hears of it once.
                failure.SetReported();
                throw FWException("the test wanted it so");
            }
            if (event.GetChar() == 4)
                throw failure;
            FWEventDispatcher::Instance().Quit();
        };
        PostKey(VK_HOME);
        PostKey(VK_END);
        PostKey(VK_DOWN);
        PostKey(VK_UP);   // never reached: the loop has quit
        RecordingPresenter presenter;
        FWEventManager::Instance().Run();
        EXPECT_EQ(keys, 3);
        ASSERT_EQ(presenter.fTexts.size(), 1u);
        EXPECT_EQ(presenter.fTexts[0], "Sorry, the test wanted it so.");
        EXPECT_TRUE(FWEventManager::Instance().IsQuitting());
        EXPECT_TRUE(FWEventDispatcher::Instance().IsQuitting());
        // The quit message woke the loop and is waiting still.
        MSG message;
        EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        // Once set, the flag stays; the loop returns at once.
        FWEventManager::Instance().Run();
        EXPECT_EQ(keys, 3);
    }

    void PostKey(int32_t virtualKey)
    {
        PostMessageA(fWindow->GetHWND(), WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
    }

    std::unique_ptr<ScriptedKeyWindow> fWindow;
};

TEST_F(EventManagerTest, InstanceIsOne)
{
    EXPECT_EQ(&FWEventManager::Instance(), &FWEventManager::Instance());
    EXPECT_FALSE(FWEventManager::Instance().IsQuitting());
}

TEST_F(EventManagerTest, OtherExceptionsLeaveTheLoop)
{
    fWindow->fOnKey = [](FWEvent&) { throw std::runtime_error("not a framework failure"); };
    PostKey(VK_HOME);
    RecordingPresenter presenter;
    EXPECT_THROW(FWEventManager::Instance().Run(), std::runtime_error);
    EXPECT_TRUE(presenter.fTexts.empty());
    EXPECT_FALSE(FWEventManager::Instance().IsQuitting());
}

using EventManagerDeathTest = EventManagerTest;

TEST_F(EventManagerDeathTest, FrameworkFailureIsReportedOnceAndTheLoopGoesOnUntilQuit)
{
    EXPECT_EXIT(
        {
            ReportedFailureThenQuit();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
