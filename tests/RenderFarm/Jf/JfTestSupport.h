#ifndef RENDERFARM_TESTS_JFTESTSUPPORT_H
#define RENDERFARM_TESTS_JFTESTSUPPORT_H

// Helpers of the job-folder tests: the module up for the length of a test with an empty
// jobs folder beside the test program, and the suite's image files built byte by byte.

#include "FSTestSupport.h"
#include "Jf_FileUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class JfTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "<program folder>\Drovemark Jobs\" and paths below it.
    static std::string JobsPath(const std::string& relative = std::string());
    // Creates each folder of a relative path below the jobs folder.
    static void MakeJobsFolders(const std::string& relative);
    // A committed job folder with its control files folder and, when asked, its descriptor
    // (any bytes: listing only asks whether it exists).
    static void MakeJob(const std::string& folderName, bool withDescriptor = true);
};

// One image record of the suite's image format, big-endian, with its colour table and
// pixel bytes (filled with zeros) behind it.
struct ImageRecord {
    int16_t top = 0, left = 0, bottom = 10, right = 20;
    uint8_t depth = 24;
    uint8_t type = 0;
    int16_t innerTop = 0, innerLeft = 0, innerBottom = 10, innerRight = 20;
    uint8_t compression = 1;
    uint8_t alpha = 0;
    int32_t dataLength = 16;
    int16_t colors = 0;
    int16_t index = 0;
    // Bytes of the colour table and pixels actually written; -1 writes all of them.
    int32_t payloadWritten = -1;
};

std::string ImageFile(int16_t version, int32_t recordCount,
                      const std::vector<ImageRecord>& records);
std::string ImageFile(const ImageRecord& record);

#endif
