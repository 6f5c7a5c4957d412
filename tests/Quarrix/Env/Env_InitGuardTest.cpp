#include "Env_InitGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Quarrix;

namespace {

std::string gUndone;

void UndoA() { gUndone += 'A'; }
void UndoB() { gUndone += 'B'; }
void UndoC() { gUndone += 'C'; }

// A start-up of three steps with a guard each; the step numbered failAt throws.
void StartUp(int failAt)
{
    if (failAt == 1)
        throw std::runtime_error("step 1");
    Env_InitGuard a(UndoA);
    if (failAt == 2)
        throw std::runtime_error("step 2");
    Env_InitGuard b(UndoB);
    if (failAt == 3)
        throw std::runtime_error("step 3");
    Env_InitGuard c(UndoC);
    c.Release();
    b.Release();
    a.Release();
}

} // namespace

// A failure undoes exactly the steps done, newest first, and the exception reaches the
// caller; a start-up that succeeds undoes nothing.
TEST(Env_InitGuardTest, UndoesTheStepsDoneInReverseOrder)
{
    const struct {
        int failAt;
        const char* undone;
    } cases[] = {{1, ""}, {2, "A"}, {3, "BA"}, {0, ""}};
    for (const auto& c : cases) {
        gUndone.clear();
        if (c.failAt != 0)
            EXPECT_THROW(StartUp(c.failAt), std::runtime_error) << c.failAt;
        else
            EXPECT_NO_THROW(StartUp(0));
        EXPECT_EQ(gUndone, c.undone) << "failing at step " << c.failAt;
    }
}
