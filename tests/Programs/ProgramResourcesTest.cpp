// Every program's resource file carries the framework's images: the title-bar boxes, the grow
// box and its edge pictures, the widgets' and lists' pictures, the palette images and the
// cursors. Each file is opened by itself and every image is looked up in it alone and decoded.

#include "DiskImage.h"
#include "FWHandle.h"
#include "FWResourceFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FrameworkImage {
    const char* type;
    int16_t id;
    int32_t width;  // 0: any size
    int32_t height;
};

// The framework's image set with the sizes its drawing counts on.
const FrameworkImage kImages[] = {
    // Title-bar boxes of document windows (close, handler box, zoom; plain and pressed) and of
    // palette windows.
    {"argb", 60, 13, 13}, {"argb", 61, 13, 13}, {"argb", 62, 13, 13}, {"argb", 63, 13, 13},
    {"argb", 64, 13, 13}, {"argb", 65, 13, 13}, {"argb", 66, 10, 10}, {"argb", 67, 10, 10},
    {"argb", 68, 10, 10}, {"argb", 69, 10, 10}, {"argb", 70, 10, 10}, {"argb", 71, 10, 10},
    // The grow area's pattern and the arrows of the bottom, top, right and left edges.
    {"PICT", 400, 0, 0}, {"PICT", 401, 0, 0}, {"PICT", 402, 0, 0}, {"PICT", 403, 0, 0},
    {"PICT", 404, 0, 0},
    // Grow box, window pictures and the views' own images.
    {"argb", 17, 0, 0}, {"argb", 5003, 0, 0}, {"argb", 5005, 0, 0}, {"argb", 5006, 0, 0},
    {"argb", 5007, 0, 0}, {"argb", 5008, 0, 0}, {"PICT", 5010, 0, 0}, {"argb", 130, 0, 0},
    {"argb", 131, 0, 0}, {"argb", 140, 0, 0}, {"argb", 141, 0, 0}, {"argb", 142, 0, 0},
    {"PICT", 14, 0, 0}, {"argb", 700, 0, 0}, {"argb", 710, 0, 0}, {"argb", 711, 0, 0},
    {"argb", 712, 0, 0}, {"argb", 713, 0, 0}, {"argb", 714, 0, 0}, {"argb", 720, 0, 0},
    {"argb", 721, 0, 0}, {"argb", 722, 0, 0}, {"PICT", 900, 0, 0}, {"PICT", 901, 0, 0},
    {"PICT", 902, 0, 0}, {"PICT", 903, 0, 0}, {"PICT", 904, 0, 0}, {"PICT", 905, 0, 0},
    // The classes' palette images.
    {"argb", 2000, 0, 0}, {"argb", 2002, 0, 0}, {"argb", 2003, 0, 0}, {"argb", 2004, 0, 0},
    {"argb", 2005, 0, 0}, {"argb", 2006, 0, 0}, {"argb", 2007, 0, 0}, {"argb", 2008, 0, 0},
    {"argb", 2009, 0, 0}, {"argb", 2010, 0, 0}, {"argb", 2012, 0, 0}, {"argb", 2013, 0, 0},
    {"argb", 2014, 0, 0}, {"argb", 2015, 0, 0}, {"argb", 2016, 0, 0}, {"argb", 2017, 0, 0},
};

const int16_t kCursors[] = {1000, 10001, 10002, 11001, 11002, 11003};

uint32_t TypeOf(const char* code)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

std::string ProgramFile(const std::string& relative)
{
    std::string path = std::string(SUITE_PROGRAMS_DIR) + "/" + relative;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

struct Program {
    const char* name;
    const char* file;
};

std::vector<Program> Programs()
{
    std::vector<Program> programs = {{"Drovemark", "Drovemark/Drovemark.rsrc"},
                                     {"Drovemark Slave", "DrovemarkSlave/DrovemarkSlave.rsrc"}};
#ifdef SUITE_CARROWIND_RESOURCES
    programs.push_back({"Carrowind", "Carrowind/Carrowind.rsrc"});
#endif
    return programs;
}

}  // namespace

TEST(ProgramResourcesTest, EveryProgramsFileHoldsTheFrameworksWholeImageSet)
{
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.name);
        const std::string path = ProgramFile(program.file);
        const int16_t ref = FWResOpenResFileCPath(path.c_str());
        ASSERT_GT(ref, 0) << path;
        FWResUseResFile(ref);
        for (const FrameworkImage& image : kImages) {
            SCOPED_TRACE(std::string(image.type) + " " + std::to_string(image.id));
            FWHandle handle = FWResGet1Resource(TypeOf(image.type), image.id);
            ASSERT_NE(handle, nullptr) << "in the program's own file";
            FWResReleaseResource(handle);
            try {
                DiskImage decoded(image.id, TypeOf(image.type));
                EXPECT_GT(decoded.GetWidth(), 0);
                EXPECT_GT(decoded.GetHeight(), 0);
                if (image.width) {
                    EXPECT_EQ(decoded.GetWidth(), image.width);
                    EXPECT_EQ(decoded.GetHeight(), image.height);
                }
            } catch (...) {
                ADD_FAILURE() << "the image does not decode";
            }
        }
        for (int16_t id : kCursors) {
            FWHandle handle = FWResGet1Resource(TypeOf("crsr"), id);
            EXPECT_NE(handle, nullptr) << "crsr " << id;
            if (handle)
                FWResReleaseResource(handle);
        }
        FWResCloseResFile(ref);
    }
}
