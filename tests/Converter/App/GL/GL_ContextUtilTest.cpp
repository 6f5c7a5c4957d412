// The conversions of the GL context module: a window point to GL window coordinates, and
// the framework's modifier word to the view's flag word.

#include "WidgetTestSupport.h"

#include "GL_ContextUtil.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

TEST(GL_ContextUtilTest, ModifierFlagsPassShiftControlCommandAndOption)
{
    struct Case {
        uint16_t modifiers;
        uint16_t flags;
    } const table[] = {
        {0x0000, 0x00}, {0x0200, 0x01}, {0x1000, 0x12}, {0x0100, 0x04}, {0x0800, 0x08},
        {0x1200, 0x13}, {0x1F00, 0x1F},
        // Caps Lock and the Space bit are not passed on; only the low 16 bits count.
        {0x0400, 0x00}, {0x0002, 0x00}, {0x0402, 0x00},
    };
    for (const Case& c : table)
        EXPECT_EQ(Engine3D::GL_ModifierFlags(c.modifiers), c.flags) << std::hex << c.modifiers;
}

TEST(GL_ContextUtilTest, AWindowPointBecomesDevicePixelsFromTheBottomLeft)
{
    // A window whose content (the native client area) is 300 units high, with the
    // content origin 25 down and 3 across.
    ReportWindowPtr window = OpenReportWindow(400, 300);
    const int16_t extra = static_cast<int16_t>(window->GetContentRect().Height() - 300);
    window = OpenReportWindow(400, static_cast<int16_t>(300 - extra));
    ASSERT_EQ(window->GetContentRect().Height(), 300);
    ASSERT_EQ(window->TopInset(), 25);
    ASSERT_EQ(window->SideInset(), 3);

    int32_t x = 10;
    int32_t y = 110;
    Engine3D::GL_WindowToGL(window.get(), x, y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 165);

    // At 1.5 each product is truncated on its own: 13 * 1.5 = 19.5, and the height (the
    // native 300 pixels now read as 200 units) gives 300 - 202.5 = 97.5.
    FWFixDisplayScale(1.5f);
    x = 10;
    y = 110;
    const int16_t height = window->GetContentRect().Height();
    Engine3D::GL_WindowToGL(window.get(), x, y);
    FWFixDisplayScale(1.0f);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, 97);
}
