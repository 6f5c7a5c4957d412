// The temporary-file stream and the names it uses.

#include "FWStr.h"
#include "FWStreamExceptions.h"
#include "FWTempFileStream.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Asks the C library and not FWFilePath, which gives a check independent of that class. A file
// that cannot be opened for reading counts as missing.
bool Exists(const FWFilePath& path)
{
    if (FILE* f = std::fopen(path.CStr(), "rb")) {
        // The handle must be closed here, because on Windows a file left open this way could not
        // be deleted afterwards.
        std::fclose(f);
        return true;
    }
    return false;
}

// Works on a copy, since RemoveLeaf changes the path it is called on.
std::string Folder(const FWFilePath& path)
{
    FWFilePath folder(path);
    folder.RemoveLeaf();
    return folder.CStr();
}

std::string Leaf(const FWFilePath& path)
{
    FWDynamicString leaf;
    path.GetLeafName(leaf);
    return leaf.CStr();
}

std::string TempFolder()
{
    FWFilePath folder;
    FWGetTempFolderPath(folder);
    // The system's answer ends with a separator; the paths made from it have one.
    FWFilePath probe(folder);
    // Adding a leaf and removing it again through Folder gives the temporary folder the same form,
    // separator included, as the folders it is compared with.
    probe.Append("x");
    return Folder(probe);
}

// "<digits>.tmp"
bool IsTempLeaf(const std::string& leaf)
{
    const size_t dot = leaf.rfind(".tmp");
    // The extension must be the very end of the name and something must stand before it. In
    // "12.tmp" dot is 2, and 2 + 4 equals the size of 6.
    if (dot == std::string::npos || dot + 4 != leaf.size() || dot == 0)
        return false;
    for (size_t i = 0; i < dot; ++i) {
        // A minus is accepted only as the first character, because the number in the name is
        // signed.
        if (!(leaf[i] >= '0' && leaf[i] <= '9') && !(i == 0 && leaf[i] == '-'))
            return false;
    }
    return true;
}

} // namespace

TEST(FWTempFileStreamTest, MakeTempFileNameGivesAnUnusedNameInTheTemporaryFolder)
{
    FWFilePath first;
    FWMakeTempFileName(first);
    EXPECT_EQ(Folder(first), TempFolder());
    EXPECT_TRUE(IsTempLeaf(Leaf(first))) << first.CStr();
    // The function only chooses a name and creates no file. The second call below must therefore
    // differ by itself, without a file of the first name being there.
    EXPECT_FALSE(first.Exists());

    FWFilePath second;
    FWMakeTempFileName(second);
    EXPECT_TRUE(second != first);
}

TEST(FWTempFileStreamTest, MakeTempFileNameSkipsNamesInUse)
{
    FWFilePath probe;
    FWMakeTempFileName(probe);
    // strtol stops at the point of ".tmp" and so returns just the number.
    const long number = std::strtol(Leaf(probe).c_str(), nullptr, 10);

    // Occupy the next name the counter will try.
    FWFilePath taken(probe);
    FWStr<31> leaf;
    leaf.SetLong(static_cast<int32_t>(number + 1));
    leaf.Append(".tmp");
    taken.SetLeafName(leaf.CStr());
    FILE* f = std::fopen(taken.CStr(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    FWFilePath next;
    FWMakeTempFileName(next);
    EXPECT_TRUE(next != taken);
    // number + 1 is occupied, so the next free name is number + 2. This relies on no other code
    // drawing a name in between and on no leftover file using that number.
    EXPECT_EQ(std::strtol(Leaf(next).c_str(), nullptr, 10), number + 2);
    taken.Delete();
}

TEST(FWTempFileStreamTest, TheFileExistsWhileTheStreamLivesAndGoesWithIt)
{
    // Declared outside the block so that the path can still be checked after the stream has been
    // destroyed.
    FWFilePath path;
    {
        FWTempFileStream s(FWStream::kReadWrite, FWStream::kBigEndian);
        path = s.GetPath();
        EXPECT_EQ(Folder(path), TempFolder());
        EXPECT_TRUE(IsTempLeaf(Leaf(path))) << path.CStr();
        EXPECT_TRUE(Exists(path));

        s.WriteLong(0x7FFFFFFF);
        s.WriteDouble(2.5);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadLong(), 0x7FFFFFFF);
        EXPECT_EQ(s.ReadDouble(), 2.5);
        // The 4 + 8 bytes written have all been read, so one more read meets the end of the file.
        EXPECT_THROW(s.ReadChar(), FWReadFailedException);
    }
    EXPECT_FALSE(Exists(path));
}

TEST(FWTempFileStreamTest, TwoStreamsHaveTwoFiles)
{
    // Both streams are open at the same time, so each needs a file of its own. Data written to one
    // must not change the size of the other.
    FWTempFileStream a(FWStream::kWriteOnly, FWStream::kLittleEndian);
    FWTempFileStream b(FWStream::kWriteOnly, FWStream::kLittleEndian);
    EXPECT_TRUE(a.GetPath() != b.GetPath());
    a.WriteLong(1);
    EXPECT_EQ(b.GetStreamSize(), 0);
}

TEST(FWTempFileStreamTest, AClosedStreamStillRemovesItsFile)
{
    FWFilePath path;
    {
        FWTempFileStream s(FWStream::kWriteOnly, FWStream::kBigEndian);
        path = s.GetPath();
        s.WriteShort(1);
        s.Close();
        // Close gives up the file but does not delete it; the removal is left to the destructor.
        // The path stays usable between the two.
        EXPECT_TRUE(Exists(path));
    }
    EXPECT_FALSE(Exists(path));
}
