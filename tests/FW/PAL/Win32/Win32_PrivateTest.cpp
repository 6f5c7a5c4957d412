/*
 * Checks the one process-wide record behind Win32_Private::Instance(): first its starting values,
 * then its chained setters, read back through fresh Instance() calls. Both tests work on the same
 * object, so a value left changed by one would show up in the other. For that reason the second
 * test saves the names it changes and ends by restoring every field it touched.
 */
#include "Win32_Private.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds only while nothing in the process has changed the record before, or whoever did has put it
// back.
TEST(Win32_PrivateTest, StartsWithTheFrameworkDefaults)
{
    const Win32_Private& record = Win32_Private::Instance();
    EXPECT_EQ(-1, record.GetAppResFile());
    EXPECT_EQ(nullptr, record.GetAppInstance());
    EXPECT_EQ(nullptr, record.GetFrameHWND());
    EXPECT_EQ(nullptr, record.GetFrameMenu());
    EXPECT_STREQ("Framework Application", record.GetAppName());
    EXPECT_STREQ("FrameWndClass", record.GetFrameClassName());
    EXPECT_STREQ("PopupWndClass", record.GetPopupClassName());
    EXPECT_STREQ("GLWndClass", record.GetGLClassName());
    EXPECT_STREQ("PopupMenuWndClass", record.GetPopupMenuClassName());
    EXPECT_EQ(nullptr, record.GetPopupBrush());
    EXPECT_EQ(nullptr, record.GetPopupMenuBrush());
    EXPECT_EQ(nullptr, record.GetFrameBrush());
    EXPECT_FALSE(record.GetStartMaximized());
}

// The setters chain on the one process-wide record; the test puts every field back.
TEST(Win32_PrivateTest, SettersChainOnTheOneRecord)
{
    Win32_Private& record = Win32_Private::Instance();
    // Copied into strings before any setter runs, so that the values to restore do not depend on
    // what the getters' pointers show later.
    const std::string appName = record.GetAppName();
    const std::string frameClass = record.GetFrameClassName();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // A stock object belongs to the system, so the test has no brush to delete.
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

    Win32_Private& chained = record.SetAppResFile(3)
                                 .SetAppInstance(instance)
                                 .SetAppName("Carrowind")
                                 .SetFrameClassName("OtherFrame")
                                 .SetPopupBrush(brush)
                                 .SetStartMaximized(true);
    // Compares addresses: the chain must hand back the record itself, as setters returning a copy
    // would lose every change after the first.
    EXPECT_EQ(&record, &chained);
    EXPECT_EQ(&record, &Win32_Private::Instance());
    EXPECT_EQ(3, Win32_Private::Instance().GetAppResFile());
    EXPECT_EQ(instance, Win32_Private::Instance().GetAppInstance());
    EXPECT_STREQ("Carrowind", Win32_Private::Instance().GetAppName());
    EXPECT_STREQ("OtherFrame", Win32_Private::Instance().GetFrameClassName());
    EXPECT_EQ(brush, Win32_Private::Instance().GetPopupBrush());
    EXPECT_TRUE(Win32_Private::Instance().GetStartMaximized());

    record.SetAppName(nullptr);  // a null name keeps the old one
    EXPECT_STREQ("Carrowind", record.GetAppName());
    // A name that is too long is cut, not refused: 300 characters go in and 255 come back.
    record.SetAppName(std::string(300, 'n').c_str());
    EXPECT_EQ(std::string(255, 'n'), record.GetAppName());

    // The literals here are the defaults that the first test expects; the two names come from the
    // saved copies.
    record.SetAppResFile(-1)
        .SetAppInstance(nullptr)
        .SetAppName(appName.c_str())
        .SetFrameClassName(frameClass.c_str())
        .SetPopupBrush(nullptr)
        .SetStartMaximized(false);
}

} // namespace
