/*
 * Checks that an output specification starts empty, keeps its locator, file type and ten settings
 * unchanged, and copies them so that later changes to the original do not reach the copy.
 */
#include "Rm_OutputSpec.h"

#include <gtest/gtest.h>

namespace {

const uint32_t kMovieType = 0x4D6F6F56; // 'MooV'

Quarrix::FS_Locator MovieLocator()
{
    Quarrix::FS_Locator locator;
    locator.AppendComponent("C:");
    locator.AppendComponent("Movies");
    locator.AppendComponent("Shot");
    locator.SetFileType(kMovieType);
    return locator;
}

} // namespace

TEST(Rm_OutputSpec, StartsEmpty)
{
    const Rm_OutputSpec output;
    EXPECT_EQ(output.GetLocator().GetComponentCount(), 0u);
    EXPECT_EQ(output.GetFileType(), 0u);
    int32_t settings[Rm_OutputSpec::kSettingCount];
    // Filled with -1 so that a setting GetSettings failed to write would show.
    for (int32_t& value : settings)
        value = -1;
    output.GetSettings(settings);
    for (int32_t value : settings)
        EXPECT_EQ(value, 0);
}

TEST(Rm_OutputSpec, KeepsLocatorTypeAndAllTenSettings)
{
    // The largest positive value and a negative one show that settings pass through unaltered as
    // signed 32-bit numbers.
    const int32_t in[Rm_OutputSpec::kSettingCount] = {0x6A706567, 24, 512, 256, 0x00180000,
                                                      12, 0, 1, 0x7FFFFFFF, -5};
    Rm_OutputSpec output(MovieLocator(), in);
    EXPECT_EQ(output.GetFileType(), kMovieType);
    EXPECT_TRUE(output.GetLocator() == MovieLocator());

    int32_t out[Rm_OutputSpec::kSettingCount] = {};
    output.GetSettings(out);
    for (int i = 0; i < Rm_OutputSpec::kSettingCount; ++i)
        EXPECT_EQ(out[i], in[i]) << i;

    // A copy is independent of the original.
    Rm_OutputSpec copy = output;
    const int32_t zeros[Rm_OutputSpec::kSettingCount] = {};
    output.SetSettings(zeros);
    Quarrix::FS_Locator other;
    other.AppendComponent("D:");
    output.SetLocator(other);
    copy.GetSettings(out);
    // The original now holds zeros, so the first and last settings would show shared storage.
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[9], in[9]);
    EXPECT_EQ(copy.GetFileType(), kMovieType);
    // The file type comes with the locator: the new one has none set, so 0 replaces the movie
    // type.
    EXPECT_EQ(output.GetFileType(), 0u);
}
