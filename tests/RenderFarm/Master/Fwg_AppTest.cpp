// Drovemark as a real process in a folder of its own, worked through its window by
// farm-driver: Go renders a generated job on the local slave, and closing the window ends the
// program and writes the preferences back.
// Screenshot: the window during the render.

#include "ChildProcess.h"
#include "ProcessSearch.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string ProgramFolderOfTest()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}

// A portable pixmap as 0x00RRGGBB pixels; false when it is not one.
bool ReadPixmap(const std::string& path, int32_t& width, int32_t& height,
                std::vector<uint32_t>& pixels)
{
    const std::string bytes = ReadWholeFile(path);
    int w = 0, h = 0, max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255)
        return false;
    const size_t start = size_t(used) + 1;
    if (bytes.size() < start + size_t(w) * size_t(h) * 3)
        return false;
    pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t(uint8_t(bytes[start + 3 * i])) << 16) |
                    (uint32_t(uint8_t(bytes[start + 3 * i + 1])) << 8) |
                    uint8_t(bytes[start + 3 * i + 2]);
    width = w;
    height = h;
    return true;
}

// Ends the renderers left in a folder however the test went: a master that was ended
// without detaching leaves its renderer waiting for it.
struct RenderersStopper {
    std::string folder;
    ~RenderersStopper() { EndProcessesOfProgram(folder + "Pixlor.exe"); }
};

TEST(FwgApp, GoRendersAJobThroughTheWindowAndClosingWritesThePreferences)
{
    const std::string here = ProgramFolderOfTest();
    const std::string folder = WorkingFolder() + "drovemark\\";
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "Preferences").c_str(), nullptr);
    for (const char* file : {"Drovemark.exe", "Drovemark.rsrc", "Pixlor.exe", "farm-jobs.exe",
                             "farm-driver.exe"})
        ASSERT_TRUE(CopyFileA((here + file).c_str(), (folder + file).c_str(), FALSE)) << file;
    // The master's local slave on its own block: port 1617.
    WriteWholeFile(folder + "Preferences\\DrovemarkSlavePrefs",
                   std::string("\x00\x00\x00\x01\x06\x51", 6));
    const std::string prefs = std::string("\x00\x00\x00\x02\x01\x00\x01\x00\x0E", 9) +
                              "127.0.0.2:1616" + std::string(1, '\0');
    WriteWholeFile(folder + "Preferences\\DrovemarkPrefs", prefs);

    {
        ChildProcess jobs("\"" + folder + "farm-jobs.exe\" --name Shot --frames 3 --size 48x32 "
                          "--output \"" + folder + "shot.img\"",
                          folder, folder + "jobs.txt");
        ASSERT_TRUE(jobs.Started());
        ASSERT_EQ(0, jobs.Wait(20000)) << ReadWholeFile(folder + "jobs.txt");
    }
    RenderersStopper stopper{folder};
    ChildProcess master("\"" + folder + "Drovemark.exe\"", folder, folder + "master.txt");
    ASSERT_TRUE(master.Started());
    {
        ChildProcess driver("\"" + folder + "farm-driver.exe\" --window \"Halvorn Drovemark\" 30 "
                            "--click 65 41 --sleep 700 --shot during.ppm --until-file \"" +
                                folder + "shot.img\" 60 --sleep 300 --close",
                            folder, folder + "driver.txt");
        ASSERT_TRUE(driver.Started());
        EXPECT_EQ(0, driver.Wait(100000)) << ReadWholeFile(folder + "driver.txt");
    }
    EXPECT_EQ(0, master.Wait(30000));

    EXPECT_NE(GetFileAttributesA((folder + "shot.img").c_str()), INVALID_FILE_ATTRIBUTES);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "Drovemark Jobs\\Shot*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "the stitched job's folder is gone";
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    EXPECT_EQ(ReadWholeFile(folder + "Preferences\\DrovemarkPrefs"), prefs);
    // The message view's lines also go to standard output.
    EXPECT_NE(ReadWholeFile(folder + "master.txt").find("Finished stitching job Shot"),
              std::string::npos)
        << ReadWholeFile(folder + "master.txt");

    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadPixmap(folder + "during.ppm", width, height, pixels));
    // The window: 740 of views, the frame's sides (3 each) and the native border (1 each).
    EXPECT_EQ(width, 740 + 2 * 3 + 2);
    EXPECT_TRUE(Screenshot::Save(
        "FwgApp_GoRendersAJobThroughTheWindowAndClosingWritesThePreferences", width, height,
        pixels));
    RemoveTree(folder);
}

} // namespace
