#ifndef VIDTESTSUPPORT_H
#define VIDTESTSUPPORT_H

// What the image engine's tests share: files in a scratch folder of the working folder,
// written through the engine or byte by byte, and read back through the engine.

#include "FS_Locator.h"

#include "ThrownName.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Vid_EngineIMG;

// The scratch folder's path of a file name (made on first use, emptied once per run).
std::string ScratchPath(const std::string& name);
// The locator of a path, with the image file type.
Quarrix::FS_Locator ImageLocator(const std::string& path);

// One frame to write: its size, depth, time and rows (4 bytes per pixel for 24 and 32, one
// byte per index for 8, packed bits for 1), with the background and colour table set first.
struct FrameToWrite {
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 24;
    float time = 0.0f;
    std::vector<uint8_t> rows;  // height rows of the stride below
    int32_t stride = 0;         // 0: as tight as the depth allows
    int32_t rowsWritten = -1;   // -1: all
    uint8_t background[4] = {0, 0, 0, 255};  // blue, green, red, alpha
    std::vector<uint32_t> colors;            // for depth 8
};

// 32-bit pixels as the bytes of frame rows.
std::vector<uint8_t> PixelRows(const std::vector<uint32_t>& pixels);

// Writes the frames into a new file; answers the file's bytes.
std::string WriteFrames(const std::string& path, const std::vector<FrameToWrite>& frames);

// Every row of a frame through ReadRows (width pixels per row).
std::vector<uint32_t> ReadFrame(Vid_EngineIMG& engine, int32_t frameNumber);
std::vector<uint32_t> ReadFrame(const std::string& path, int32_t frameNumber);

// Big-endian pieces for hand-made files.
std::string Be16(uint32_t value);
std::string Be32(uint32_t value);
std::string BeFloat(float value);

// A frame header as the format lays it out.
struct HeaderFields {
    float time = 0.0f;
    int16_t top = 0, left = 0, bottom = 1, right = 1;
    uint8_t depth = 24, type = 0;
    int16_t dataTop = 0, dataLeft = 0, dataBottom = -1, dataRight = -1;  // -1: the bounds'
    uint8_t compression = 1, alphaBits = 0;
    int32_t dataSize = -1;  // -1: the bytes given
    int16_t colorCount = 0, backgroundIndex = 0;
};
std::string FrameBytes(const HeaderFields& fields, const std::string& colorBlock,
                       const std::string& data);
std::string FileBytes(int16_t version, int32_t frameCount, const std::string& frames);

// Bytes as "00 1F A0" (see FromHex in HexBytes.h for the other way).
std::string HexOf(const std::string& bytes);


#endif
