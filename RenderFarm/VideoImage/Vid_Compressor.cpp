/*
 * Gives the image files' compressor its one setting, on by default; its dialog and frame duration
 * calls change nothing.
 */
#include "Vid_Compressor.h"
#include "Vid_CompressorIMG.h"

Vid_Compressor::~Vid_Compressor() = default;

int Vid_Compressor::GetVersion()
{
    return 1000;
}

Vid_CompressorIMG::Vid_CompressorIMG() : fCompress(true)
{
    SetDefaults();
}

void Vid_CompressorIMG::SetDefaults()
{
    fCompress = true;
}

bool Vid_CompressorIMG::EditSettings(bool)
{
    return false;
}

void Vid_CompressorIMG::SetFrameDuration(double)
{
}
