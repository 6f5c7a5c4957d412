/*
 * Reads and writes files in binary mode, so that line ends reach the tests unchanged on Windows.
 */
#ifndef TESTFILES_H
#define TESTFILES_H

// Whole-file helpers for tests that check what really reached the disk.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// A file that cannot be opened reads as empty, just like one without content.
inline std::string ReadWholeFile(const std::string& path)
{
    std::string content;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            content.append(buffer, n);
        std::fclose(f);
    }
    return content;
}

inline void WriteWholeFile(const std::string& path, const std::string& content)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed assertion leaves only this helper; the caller runs on.
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

#endif
