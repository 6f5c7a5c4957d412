#include "QTLayer.h"

#include <gtest/gtest.h>

// Against the Windows form of the platform half.
TEST(QTLayerTest, StartsAnswersAndStops)
{
    EXPECT_FALSE(QTLayer_IsRunning());
    QTLayer_Stop();  // the exit path after a start that never happened
    EXPECT_FALSE(QTLayer_IsRunning());

    EXPECT_TRUE(QTLayer_Start());
    EXPECT_TRUE(QTLayer_IsRunning());
    EXPECT_TRUE(QTLayer_Start());
    EXPECT_TRUE(QTLayer_IsRunning());

    QTLayer_Stop();
    EXPECT_FALSE(QTLayer_IsRunning());
    QTLayer_Stop();
    EXPECT_FALSE(QTLayer_IsRunning());

    EXPECT_TRUE(QTLayer_Start());
    EXPECT_TRUE(QTLayer_IsRunning());
    QTLayer_Stop();
}
