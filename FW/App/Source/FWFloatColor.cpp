/*
 * Defines the fixed float colours, compares colours and moves them through the two kinds of
 * stream. The four stream functions share one layout, alpha, red, green, blue, so a change to one
 * of them has to be made in all four or stored colours come back with components swapped.
 */
#include "FWFloatColor.h"

#include "FWIOStream.h"
#include "FWStream.h"

// Arguments run alpha, red, green, blue: gFWFloatAmber is opaque with red 0.996, green 0.839 and
// no blue. The constexpr constructor makes these compile-time constants, so start-up code in other
// files can already use them.
const FWFloatColor gFWFloatBlack(0.0f, 0.0f, 0.0f, 0.0f);
const FWFloatColor gFWFloatGray87(1.0f, 0.87f, 0.87f, 0.87f);
const FWFloatColor gFWFloatGray75(1.0f, 0.75f, 0.75f, 0.75f);
const FWFloatColor gFWFloatGray62(1.0f, 0.62f, 0.62f, 0.62f);
const FWFloatColor gFWFloatGray50(1.0f, 0.5f, 0.5f, 0.5f);
const FWFloatColor gFWFloatGray37(1.0f, 0.37f, 0.37f, 0.37f);
const FWFloatColor gFWFloatGray25(1.0f, 0.25f, 0.25f, 0.25f);
const FWFloatColor gFWFloatGray12(1.0f, 0.12f, 0.12f, 0.12f);
const FWFloatColor gFWFloatWhite(1.0f, 1.0f, 1.0f, 1.0f);
const FWFloatColor gFWFloatRed(1.0f, 1.0f, 0.0f, 0.0f);
const FWFloatColor gFWFloatGreen(1.0f, 0.0f, 1.0f, 0.0f);
const FWFloatColor gFWFloatBlue(1.0f, 0.0f, 0.0f, 1.0f);
const FWFloatColor gFWFloatCyan(1.0f, 0.0f, 1.0f, 1.0f);
const FWFloatColor gFWFloatMagenta(1.0f, 1.0f, 0.0f, 1.0f);
const FWFloatColor gFWFloatYellow(1.0f, 1.0f, 1.0f, 0.0f);
const FWFloatColor gFWFloatAmber(1.0f, 0.996f, 0.839f, 0.0f);
const FWFloatColor gFWFloatPink(1.0f, 0.941f, 0.761f, 0.899f);
const FWFloatColor gFWFloatLeafGreen(1.0f, 0.745f, 0.847f, 0.416f);
const FWFloatColor gFWFloatLightGray(1.0f, 0.867f, 0.867f, 0.867f);

bool FWFloatColor::operator==(const FWFloatColor& other) const
{
    // Compares exactly, without tolerance: gFWFloatGray87 (0.87) and gFWFloatLightGray (0.867)
    // differ, and a NaN component makes a colour unequal even to itself.
    return blue == other.blue && green == other.green && red == other.red &&
           alpha == other.alpha;
}

// Each reader fills a copy first: a stream that fails halfway leaves the colour untouched.

void FWReadFloatColor(FWStream& stream, FWFloatColor& color)
{
    FWFloatColor read;
    read.alpha = stream.ReadFloat();
    read.red = stream.ReadFloat();
    read.green = stream.ReadFloat();
    read.blue = stream.ReadFloat();
    color = read;
}

void FWWriteFloatColor(FWStream& stream, const FWFloatColor& color)
{
    // Written one by one because the fields lie in the opposite order, blue first.
    stream.WriteFloat(color.alpha);
    stream.WriteFloat(color.red);
    stream.WriteFloat(color.green);
    stream.WriteFloat(color.blue);
}

void FWReadFloatColor(FWIOStream& stream, FWFloatColor& color)
{
    FWFloatColor read;
    read.alpha = stream.ReadFloat();
    read.red = stream.ReadFloat();
    read.green = stream.ReadFloat();
    read.blue = stream.ReadFloat();
    color = read;
}

void FWWriteFloatColor(FWIOStream& stream, const FWFloatColor& color)
{
    stream.WriteFloat(color.alpha);
    stream.WriteFloat(color.red);
    stream.WriteFloat(color.green);
    stream.WriteFloat(color.blue);
}
