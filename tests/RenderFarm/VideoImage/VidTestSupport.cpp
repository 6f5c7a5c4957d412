/*
 * Gives the image engine's tests two ways to make a file and one way to read it back. WriteFrames
 * drives an engine frame by frame, FrameBytes and FileBytes join raw big-endian fields, and
 * ReadFrame turns a file into pixels. The files belong in the scratch folder, which a global test
 * environment empties and creates before the first test, after FS_Package::Init. Header fields may
 * disagree with the data, so damaged files can be made too.
 */
#include "VidTestSupport.h"

#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"

#include "Env_ExceptionX.h"
#include "FS_Package.h"
#include "FWRect.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class PackagesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Quarrix::FS_Package::Init();
        RemoveTree(Folder());
        CreateDirectoryA(Folder().c_str(), nullptr);
    }
    void TearDown() override { Quarrix::FS_Package::CleanUp(); }

    static std::string Folder()
    {
        char folder[MAX_PATH];
        const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
        return std::string(folder, length) + "\\scratch";
    }
};

// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object and deletes it.
const bool gEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new PackagesEnvironment), true);

} // namespace

std::string ScratchPath(const std::string& name)
{
    return PackagesEnvironment::Folder() + "\\" + name;
}

Quarrix::FS_Locator ImageLocator(const std::string& path)
{
    Quarrix::FS_Locator locator;
    Quarrix::FS_PathToLocator(locator, path.c_str());
    locator.SetFileType(Vid_FourCC("HVDI"));
    return locator;
}

// The bytes keep the machine's order: on little-endian Windows 0xFF800000 becomes 00 00 80 FF,
// that is blue, green, red, alpha.
std::vector<uint8_t> PixelRows(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> rows(pixels.size() * 4);
    std::memcpy(rows.data(), pixels.data(), rows.size());
    return rows;
}

std::string WriteFrames(const std::string& path, const std::vector<FrameToWrite>& frames)
{
    {
        Vid_EngineIMG writer(ImageLocator(path), Vid_Engine::kWrite);
        for (const FrameToWrite& f : frames) {
            writer.SetBackgroundPixel(f.background);
            if (!f.colors.empty())
                writer.SetColorTable(int32_t(f.colors.size()), f.colors.data());
            // A tight row of 20 pixels takes (20 + 7) / 8 = 3 bytes at depth 1, 20 at depth 8 and
            // 80 at other depths.
            const int32_t stride = f.stride ? f.stride
                                   : f.depth == 1 ? (f.width + 7) / 8
                                   : f.depth == 8 ? f.width
                                                  : 4 * f.width;
            writer.BeginWrite(f.width, f.height, f.depth, f.time);
            writer.WriteRows(f.rows.data(), f.rowsWritten < 0 ? f.height : f.rowsWritten, stride);
            writer.EndWrite();
        }
    }
    // The block above has destroyed the writer, so its destructor has run before the file is read.
    return ReadWholeFile(path);
}

std::vector<uint32_t> ReadFrame(Vid_EngineIMG& engine, int32_t frameNumber)
{
    engine.SelectFrame(frameNumber, 0);
    FWRect bounds;
    engine.GetBounds(bounds);
    // The fill value makes pixels that ReadRows leaves untouched show up in a comparison.
    std::vector<uint32_t> pixels(size_t(bounds.Width()) * size_t(bounds.Height()), 0xDEADBEEF);
    engine.ReadRows(pixels.data(), bounds.Height(), 4 * bounds.Width());
    engine.EndFrame();
    return pixels;
}

std::vector<uint32_t> ReadFrame(const std::string& path, int32_t frameNumber)
{
    Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
    return ReadFrame(reader, frameNumber);
}

std::string Be16(uint32_t value)
{
    const char bytes[2] = {char(value >> 8), char(value)};
    return std::string(bytes, 2);
}

std::string Be32(uint32_t value)
{
    return Be16(value >> 16) + Be16(value & 0xFFFF);
}

std::string BeFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return Be32(bits);
}

std::string FrameBytes(const HeaderFields& f, const std::string& colorBlock,
                       const std::string& data)
{
    std::string s = BeFloat(f.time);
    s += Be16(uint16_t(f.top)) + Be16(uint16_t(f.left)) + Be16(uint16_t(f.bottom)) +
         Be16(uint16_t(f.right));
    s += char(f.depth);
    s += char(f.type);
    // Only when both are -1 does the data rectangle copy the bounds; with either one set, all four
    // data fields go out as they stand.
    const bool same = f.dataBottom == -1 && f.dataRight == -1;
    s += Be16(uint16_t(same ? f.top : f.dataTop)) + Be16(uint16_t(same ? f.left : f.dataLeft)) +
         Be16(uint16_t(same ? f.bottom : f.dataBottom)) + Be16(uint16_t(same ? f.right : f.dataRight));
    s += char(f.compression);
    s += char(f.alphaBits);
    s += Be32(uint32_t(f.dataSize < 0 ? int32_t(data.size()) : f.dataSize));
    s += Be16(uint16_t(f.colorCount)) + Be16(uint16_t(f.backgroundIndex));
    return s + colorBlock + data;
}

std::string FileBytes(int16_t version, int32_t frameCount, const std::string& frames)
{
    return Be16(uint16_t(version)) + Be32(uint32_t(frameCount)) + frames;
}

std::string HexOf(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // Unsigned, so that 0xA0 gives digit index 10 and not a negative one.
    for (unsigned char b : bytes) {
        if (!hex.empty())
            hex += ' ';
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}
