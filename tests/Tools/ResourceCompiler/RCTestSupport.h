#ifndef RCTESTSUPPORT_H
#define RCTESTSUPPORT_H

// Helpers of the resource compiler's tests: a scratch folder per test and a compile of source
// text that answers the bytes, the error, or the one resource's data.

#include "RCCompiler.h"
#include "RCError.h"

#include "HexBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes HexToBytes(const std::string& hex)
{
    const std::string bytes = FromHex(hex);
    return Bytes(bytes.begin(), bytes.end());
}

inline uint32_t Be32(const Bytes& b, size_t at)
{
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 |
           b.at(at + 3);
}

inline uint16_t Be16(const Bytes& b, size_t at)
{
    return uint16_t(b.at(at) << 8 | b.at(at + 1));
}

// A folder of its own for each test, under the test program's working folder.
class RCTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fDir = std::filesystem::current_path() /
               (std::string("rc_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(fDir);
        std::filesystem::create_directories(fDir);
    }

    std::string PathOf(const std::string& name) const { return (fDir / name).string(); }

    std::string Write(const std::string& name, const std::string& content) const
    {
        std::filesystem::path path = fDir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    Bytes Compile(const std::string& source, RCForm form = RCForm::kMacBinary,
                  const std::vector<std::string>& includeDirs = {},
                  std::vector<std::string>* dependencies = nullptr) const
    {
        return RCCompiler::Compile(Write("main.rsrcdef", source), form, "test.rsrc", includeDirs,
                                   dependencies);
    }

    // The fork of a MacBinary file the compiler made (it writes no data fork).
    Bytes ForkOf(const Bytes& file) const
    {
        uint32_t length = Be32(file, 87);
        return Bytes(file.begin() + 128, file.begin() + 128 + long(length));
    }

    // The data of the only resource of a source.
    Bytes DataOf(const std::string& source) const
    {
        Bytes fork = ForkOf(Compile(source));
        uint32_t data = Be32(fork, 0);
        uint32_t length = Be32(fork, data);
        return Bytes(fork.begin() + long(data) + 4, fork.begin() + long(data) + 4 + long(length));
    }

    // The error a source gives; fails the test when it compiles.
    RCError ErrorOf(const std::string& source, const std::vector<std::string>& includeDirs = {})
        const
    {
        try {
            Compile(source, RCForm::kMacBinary, includeDirs);
        } catch (const RCError& error) {
            return error;
        }
        ADD_FAILURE() << "compiled without error:\n" << source;
        return RCError("", 0, "");
    }

    std::filesystem::path fDir;
};

#endif
