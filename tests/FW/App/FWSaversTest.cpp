// The scoped savers put back exactly what they found, also when nested.

#include "DrawingTestSupport.h"

#include "FWBackColorSaver.h"
#include "FWClipRectSaver.h"
#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWFontSaver.h"
#include "FWForeColorSaver.h"
#include "FWPenModeSaver.h"

#include <gtest/gtest.h>

using namespace DrawingTest;

namespace {

// The three colours differ from one another, so a value put back from the wrong nesting level
// fails the comparison.
const FWColor kFirst(0, 1, 2, 3);
const FWColor kSecond(0, 40, 50, 60);
const FWColor kThird(0, 200, 100, 0);

TEST(FWSaversTest, ForeColorSaversNestAndRestoreInReverseOrder)
{
    FWDrawContext context;
    context.SetForeColor(kFirst);
    {
        FWForeColorSaver outer(&context, kSecond);
        EXPECT_EQ(kSecond, context.GetForeColor());
        {
            FWForeColorSaver inner(&context, kThird);
            EXPECT_EQ(kThird, context.GetForeColor());
        }
        EXPECT_EQ(kSecond, context.GetForeColor());
        {
            // Given no colour, this saver has kSecond to put back; the change to kThird is made
            // through the context.
            FWForeColorSaver keeping(&context);
            context.SetForeColor(kThird);
        }
        EXPECT_EQ(kSecond, context.GetForeColor());
    }
    EXPECT_EQ(kFirst, context.GetForeColor());
}

TEST(FWSaversTest, BackColorSaverSetsAndRestores)
{
    FWDrawContext context;
    context.SetBackColor(kFirst);
    {
        FWBackColorSaver outer(&context, kSecond);
        // Both savers share one scope, and C++ destroys locals in reverse order: inner puts back
        // kSecond, then outer puts back kFirst. The other order would end on kSecond.
        FWBackColorSaver inner(&context, kThird);
        EXPECT_EQ(kThird, context.GetBackColor());
    }
    EXPECT_EQ(kFirst, context.GetBackColor());
}

TEST(FWSaversTest, ColorsSaverRestoresBoth)
{
    FWDrawContext context;
    context.SetForeColor(kFirst);
    context.SetBackColor(kSecond);
    {
        FWColorsSaver saver(&context);
        context.SetForeColor(kThird);
        context.SetBackColor(kThird);
        FWColorsSaver nested(&context);
        // The starting pair swapped: if nothing were restored, both checks after the scope would
        // fail.
        context.SetForeColor(kSecond);
        context.SetBackColor(kFirst);
    }
    EXPECT_EQ(kFirst, context.GetForeColor());
    EXPECT_EQ(kSecond, context.GetBackColor());
}

TEST(FWSaversTest, PenModeSaver)
{
    FWDrawContext context;
    {
        FWPenModeSaver outer(&context);
        context.SetPenMode(FWDrawContext::kPenXor);
        {
            FWPenModeSaver inner(&context);
            context.PenNormal();
        }
        EXPECT_EQ(FWDrawContext::kPenXor, context.GetPenMode());
    }
    // No mode was set before the outer saver, so this is the mode a new context starts with.
    EXPECT_EQ(FWDrawContext::kPenCopy, context.GetPenMode());
}

TEST(FWSaversTest, FontSaver)
{
    FWDrawContext context;
    const FWFont original(2, 11, FWFont::kItalic);
    context.SetFont(original);
    {
        FWFontSaver outer(&context);
        context.SetFontBold(true);
        {
            FWFontSaver inner(&context);
            context.SetFontSize(30);
        }
        // Bold was set before the inner saver was made and so survives it; only the size goes
        // back, from 30 to 11.
        EXPECT_EQ(FWFont(2, 11, FWFont::kItalic | FWFont::kBold), context.GetFont());
    }
    EXPECT_EQ(original, context.GetFont());
}

// The clip saver restores the device's clip too, not only the stored rectangle.
TEST(FWSaversTest, ClipRectSaverRestoresTheDrawingClip)
{
    // Declared before the context, which gets a raw pointer to it, so the image is destroyed last.
    std::unique_ptr<ImageBuffer> image = SolidImage(10, 10, gFWWhite);
    FWDrawContext context(image.get());
    const FWRect wide(0, 0, 8, 8);
    context.SetClipRect(&wide);
    {
        FWClipRectSaver saver(&context);
        const FWRect narrow(0, 0, 2, 2);
        context.SetClipRect(&narrow);
        context.PaintRect(nullptr);
        EXPECT_EQ(4, CountImagePixels(*image, kBlack));
    }
    EXPECT_EQ(wide, context.GetClipRect());
    // Painting again tests the clip in use: if it were still 2 x 2, the count would stay 4. The 64
    // is 8 x 8 and includes the 4 pixels already black.
    context.PaintRect(nullptr);
    EXPECT_EQ(64, CountImagePixels(*image, kBlack));
}

} // namespace
