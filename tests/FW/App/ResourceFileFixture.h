#ifndef RESOURCEFILEFIXTURE_H
#define RESOURCEFILEFIXTURE_H

// The reader tests' common ground: a clean slot table for every test (every file closed
// afterwards, allocations working again), a scratch folder of the test's own, and the
// fixtures the resource compiler made into "fixtures/" of the working folder.

#include "FWBlockAllocator.h"
#include "FWHandle.h"
#include "FWResourceFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

constexpr uint32_t kTEXT = FWResMakeType("TEXT");
constexpr uint32_t kSTRList = FWResMakeType("STR#");
constexpr uint32_t kPICT = FWResMakeType("PICT");

inline const char* const kSampleFile = "fixtures/Sample.rsrc";
inline const char* const kSampleSingleFile = "fixtures/SampleSingle.rsrc";
inline const char* const kLargeFile = "fixtures/Large.rsrc";

// A length-prefixed copy of a text, for the calls that take one.
class PText {
public:
    explicit PText(const std::string& text)
    {
        fBytes[0] = static_cast<unsigned char>(text.size());
        for (size_t i = 0; i < text.size() && i < 255; ++i)
            fBytes[1 + i] = static_cast<unsigned char>(text[i]);
    }
    const unsigned char* Get() const { return fBytes; }

private:
    unsigned char fBytes[256] = {};
};

inline std::string Contents(FWHandle handle)
{
    if (!handle)
        return "<null>";
    return std::string(*handle, size_t(FWGetHandleSize(handle)));
}

inline std::string PToString(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class ResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWResInit();
        FWSetMemError(0);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fDir = std::string("scratch/") + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(fDir);
        std::filesystem::create_directories(fDir);
    }

    void TearDown() override
    {
        FWSetAllocationFailureAfter(-1);
        for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref)
            FWResCloseResFile(ref);
        FWResInit();
    }

    // Writes a file into the test's scratch folder and answers its path.
    std::string Put(const std::string& name, const std::string& content) const
    {
        std::string path = fDir + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr) << path;
        if (f) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
        return path;
    }

    // Overwrites bytes of a file in place, as another program might while it is open.
    static void Patch(const std::string& path, long offset, const std::string& bytes)
    {
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr) << path;
        std::fseek(f, offset, SEEK_SET);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string fDir;
};

#endif
