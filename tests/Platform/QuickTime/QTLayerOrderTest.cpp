// The portable half over a recording platform half, to see the order of the steps and the
// undo of a half-done start.

#include "QTLayer.h"
#include "QTLayerPAC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string gCalls;
int32_t gMediaResult = 0;
int32_t gMoviesResult = 0;

class QTLayerOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QTLayer_Stop();
        gCalls.clear();
        gMediaResult = 0;
        gMoviesResult = 0;
    }
    void TearDown() override { QTLayer_Stop(); }
};

} // namespace

int32_t QTLayerPAC::StartMedia()
{
    gCalls += "media+ ";
    return gMediaResult;
}

int32_t QTLayerPAC::StartMovies()
{
    gCalls += "movies+ ";
    return gMoviesResult;
}

void QTLayerPAC::StopMovies()
{
    gCalls += "movies- ";
}

void QTLayerPAC::StopMedia()
{
    gCalls += "media- ";
}

TEST_F(QTLayerOrderTest, MediaFirstUpLastDown)
{
    ASSERT_TRUE(QTLayer_Start());
    EXPECT_TRUE(QTLayer_Start());  // already running: no second start of either half
    QTLayer_Stop();
    QTLayer_Stop();
    EXPECT_EQ("media+ movies+ movies- media- ", gCalls);
}

TEST_F(QTLayerOrderTest, FailedStartLeavesNothingRunning)
{
    const struct {
        int32_t media;
        int32_t movies;
        const char* calls;
    } cases[] = {
        {-2093, 0, "media+ "},
        {0, -108, "media+ movies+ media- "},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        gMediaResult = c.media;
        gMoviesResult = c.movies;
        EXPECT_FALSE(QTLayer_Start()) << c.calls;
        EXPECT_FALSE(QTLayer_IsRunning()) << c.calls;
        QTLayer_Stop();  // nothing to take down
        EXPECT_EQ(c.calls, gCalls);
    }

    gMediaResult = 0;
    gMoviesResult = 0;
    EXPECT_TRUE(QTLayer_Start());
    EXPECT_TRUE(QTLayer_IsRunning());
}
