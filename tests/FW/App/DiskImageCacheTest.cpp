// The shared image cache: reference counts, keys, and what it refuses.

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "ImageFixtureSupport.h"

using namespace ImageFixtures;

namespace {

constexpr uint32_t kPICT = FWResMakeType("PICT");
constexpr uint32_t kCicn = FWResMakeType("cicn");
constexpr uint32_t kArgb = FWResMakeType("argb");

using DiskImageCacheTest = ImageResourcesTest;

TEST_F(DiskImageCacheTest, CountsReferencesUntilTheLastRelease)
{
    DiskImageCache& cache = DiskImageCache::Get();
    // The cache is shared, so its size is measured against what it already holds rather than
    // against 0.
    const int32_t entries = cache.Count();
    DiskImage* first = GetDiskImage(128, kCicn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.ReferenceCount(128, kCicn), 1);
    DiskImage* second = GetDiskImage(128, kCicn);
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.ReferenceCount(128, kCicn), 2);
    // Two references to one key share one entry; only the count grows.
    EXPECT_EQ(cache.Count(), entries + 1);

    ReleaseDiskImage(first);
    EXPECT_EQ(cache.ReferenceCount(128, kCicn), 1);
    ReleaseDiskImage(second);
    EXPECT_EQ(cache.ReferenceCount(128, kCicn), 0);
    EXPECT_EQ(cache.Count(), entries);
}

TEST_F(DiskImageCacheTest, SameIdOfAnotherTypeIsAnotherImage)
{
    // Id and type form the key together, so 128 as an icon and 128 as a picture are counted apart.
    DiskImage* icon = GetDiskImage(128, kCicn);
    DiskImage* picture = GetDiskImage(128, kPICT);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(icon, picture);
    EXPECT_EQ(DiskImageCache::Get().ReferenceCount(128, kCicn), 1);
    EXPECT_EQ(DiskImageCache::Get().ReferenceCount(128, kPICT), 1);
    // Both references go back because the cache outlives the test: the counting test expects
    // exactly 1 after its first request for this same icon.
    ReleaseDiskImage(icon);
    ReleaseDiskImage(picture);
}

TEST_F(DiskImageCacheTest, ReleasesThatAreNotItsOwnAreIgnored)
{
    DiskImage* cached = GetDiskImage(129, kArgb);
    ASSERT_NE(cached, nullptr);
    ReleaseDiskImage(nullptr);
    // An image of the same id and type made outside the cache.
    DiskImage stranger(129, kArgb);
    // A release goes by the image's address. Matching id and type instead would take the cached
    // image's count from 1 to 0 while it is still in use.
    ReleaseDiskImage(&stranger);
    EXPECT_EQ(DiskImageCache::Get().ReferenceCount(129, kArgb), 1);
    ReleaseDiskImage(cached);
    EXPECT_EQ(DiskImageCache::Get().ReferenceCount(129, kArgb), 0);
    // Released once too often: nothing happens.
    DiskImage other(128, kArgb);
    ReleaseDiskImage(&other);
}

TEST_F(DiskImageCacheTest, FailuresAreNotCached)
{
    const int32_t entries = DiskImageCache::Get().Count();
    // A failed load gives null and leaves no entry behind, so there is nothing to release.
    EXPECT_EQ(GetDiskImage(999, kPICT), nullptr);
    EXPECT_EQ(DiskImageCache::Get().ReferenceCount(999, kPICT), 0);
    EXPECT_EQ(DiskImageCache::Get().Count(), entries);
}

TEST_F(DiskImageCacheTest, IdZeroIsOnlyTheSuitePicture)
{
    // A resource call that succeeds leaves the error code 0; one that looked for id 0 would
    // not.
    FWHandle h = FWResGetResource(kPICT, 128);
    ASSERT_NE(h, nullptr);
    FWResReleaseResource(h);
    ASSERT_EQ(FWResError(), 0);
    EXPECT_EQ(GetDiskImage(0, kPICT), nullptr);
    EXPECT_EQ(GetDiskImage(0, kCicn), nullptr);
    // The code is still 0 after both requests, so neither went looking for a resource with id 0.
    EXPECT_EQ(FWResError(), 0);

    // Closing the files comes last, as the requests above need them open. With none left, id 0 of
    // this type gives null too.
    for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref)
        FWResCloseResFile(ref);
    EXPECT_EQ(GetDiskImage(0, FWResMakeType("HVPV")), nullptr);
}

} // namespace
