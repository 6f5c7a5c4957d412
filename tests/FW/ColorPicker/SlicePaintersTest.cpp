/*
 * Checks the arithmetic that fills colour ramps and fields, first by asking painters for single
 * points and then through slices that render them into pixels. A painter gets a point and the last
 * index in each direction, and derives the colour from their ratio, with results cut to whole
 * bytes. A slice must be rendered before its pixels are read; lookups outside it answer a default
 * colour.
 */
#include "ColorSlice.h"
#include "SlicePainters.h"

#include <gtest/gtest.h>

TEST(SlicePainters, RowPaintersSweepOneComponentAndKeepTheRest)
{
    CRedRowPainter red;
    red.SetColor(FWColor(128, 7, 32, 48));
    FWColor out;
    // 127 * 255 / 254 = 127.5, cut to 127. The red of 7 set above is replaced, while alpha, green
    // and blue pass through.
    red.Paint(127, 0, 254, 0, &out);
    EXPECT_EQ(out, FWColor(128, 127, 32, 48));
    red.Paint(254, 0, 254, 0, &out);
    EXPECT_EQ(out.red, 255);

    CGrayRowPainter gray;
    gray.Paint(127, 9, 254, 0, &out);
    EXPECT_EQ(out, FWColor(0, 127, 127, 127));

    CHueRowPainter hue;
    hue.Paint(0, 0, 99, 0, &out);
    EXPECT_EQ(out, FWColor(0, 255, 0, 0));
    // The last column is a full turn of 360 degrees, so the ramp ends on the red it began with.
    hue.Paint(99, 0, 99, 0, &out);
    EXPECT_EQ(out, FWColor(0, 255, 0, 0));

    CValueRowPainter value;
    value.SetColor(FWColor(255, 255, 0, 0));
    value.Paint(0, 0, 10, 0, &out);
    EXPECT_EQ(out, FWColor(0, 0, 0, 0));
}

TEST(SlicePainters, ModelSettersStoreTheirRGBWithAlphaZero)
{
    CBlackRowPainter black;
    black.SetCMYK(0x00000000u | (255u << 16));   // yellow full
    EXPECT_EQ(black.GetColor(), FWColor(0, 255, 255, 0));
    FWColor out;
    black.Paint(10, 0, 10, 0, &out);   // all black ink
    EXPECT_EQ(out, FWColor(0, 0, 0, 0));

    CSaturationRowPainter sat;
    // Hue is the lowest byte, then saturation, then value: this is hue 0 with both others full.
    sat.SetHSV(0u | (255u << 8) | (255u << 16));
    EXPECT_EQ(sat.GetColor(), FWColor(0, 255, 0, 0));
    sat.Paint(0, 0, 10, 0, &out);
    EXPECT_EQ(out, FWColor(0, 255, 255, 255));
}

TEST(SlicePainters, MixerFieldGreysItsLowestEighth)
{
    CHueLightnessGrayPainter field;
    FWColor out;
    // With 80 rows the lowest eighth is rows 70 to 79. Only the column counts there: 40 of 80
    // gives 127.
    for (int16_t y = 70; y <= 79; ++y) {
        field.Paint(40, y, 80, 79, &out);
        EXPECT_EQ(out, FWColor(0, 127, 127, 127)) << "row " << y;
    }
    field.Paint(40, 69, 80, 79, &out);   // the split row: lightness 0
    EXPECT_EQ(out, FWColor(0, 0, 0, 0));
    field.Paint(0, 0, 80, 79, &out);   // full lightness
    EXPECT_EQ(out, FWColor(0, 255, 255, 255));
}

TEST(SlicePainters, AOnePointRunDividesByNothing)
{
    FWColor out;
    CGrayRowPainter gray;
    // The last index is 0 here, so the ratio would divide by zero; the painter must answer the
    // start of its ramp.
    gray.Paint(0, 0, 0, 0, &out);
    EXPECT_EQ(out, FWColor());
    CHueLightnessGrayPainter field;
    field.Paint(0, 0, 0, 0, &out);
    field.Paint(0, 1, 0, 1, &out);
    CHueValuePainter hueValue;
    hueValue.Paint(0, 0, 0, 0, &out);
    EXPECT_EQ(out, FWColor(0, 0, 0, 0));
}

TEST(ColorSlice, HorizontalSliceRunsBlackToWhite)
{
    CGrayRowPainter gray;
    HorizontalColorSlice slice(FWRect(0, 0, 101, 6), &gray);
    ASSERT_TRUE(slice.IsValid());
    slice.Render();
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(slice.GetRow32(y)[0], FWColor(0, 0, 0, 0));
        EXPECT_EQ(slice.GetRow32(y)[100], FWColor(0, 255, 255, 255));
        EXPECT_EQ(slice.GetRow32(y)[50], slice.GetRow32(0)[50]);
    }
    EXPECT_EQ(slice.ColorAt(100, 5), FWColor(0, 255, 255, 255));
    // Columns run from 0 to 100, so 101 is the first one outside.
    EXPECT_EQ(slice.ColorAt(101, 5), FWColor());
    EXPECT_EQ(slice.ColorAt(-1, 0), FWColor());
    EXPECT_EQ(slice.ColorAt(3, 6), FWColor());
}

TEST(ColorSlice, WithoutPixelsOrPainterItAnswersZero)
{
    CGrayRowPainter gray;
    HorizontalColorSlice empty(FWRect(0, 0, 101, 6), &gray, false);
    EXPECT_FALSE(empty.IsValid());
    // Without pixels, rendering must do nothing instead of writing through a missing buffer.
    empty.Render();
    EXPECT_EQ(empty.ColorAt(100, 5), FWColor());

    ColorSlice noPainter(FWRect(0, 0, 4, 4), nullptr);
    noPainter.Render();
    EXPECT_EQ(noPainter.ColorAt(1, 1), FWColor());

    // The whole-field slice asks for every pixel.
    CHueLightnessGrayPainter field;
    ColorSlice full(FWRect(0, 0, 81, 80), &field);
    full.Render();
    EXPECT_EQ(full.GetRow32(75)[40], FWColor(0, 127, 127, 127));
    EXPECT_EQ(full.ColorAt(40, 75), full.GetRow32(75)[40]);
}
