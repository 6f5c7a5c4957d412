/*
 * Exercises a memory stream that either grows a block of its own or starts in a block handed over
 * by the caller. The tests follow three numbers: position, size and capacity. Reads and
 * positioning are held to the size, while a write at the end pushes the size on and may replace
 * the block. Each test builds its own stream, so none depends on another having run.
 */
#include "Strm_MemoryStream.h"

#include "FS_Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Quarrix;

TEST(Strm_MemoryStreamTest, GrowsInStepsOf32)
{
    Strm_MemoryStream stream;
    EXPECT_EQ(0u, stream.GetSize());
    EXPECT_EQ(32u, stream.GetCapacity());

    // 33 bytes are one more than the first block holds, so the capacity goes from 32 to 64; the
    // 34th byte still fits there.
    const std::string bytes(33, 'a');
    stream.Write(bytes.data(), 33);
    EXPECT_EQ(33u, stream.GetSize());
    EXPECT_EQ(64u, stream.GetCapacity());
    stream.Write("b", 1);
    EXPECT_EQ(34u, stream.GetSize());
    EXPECT_EQ(64u, stream.GetCapacity());
    EXPECT_EQ(std::string(33, 'a') + "b", std::string(reinterpret_cast<char*>(stream.GetBuffer()), 34));

    // A write inside the data overwrites it and changes neither size nor capacity.
    stream.SetPosition(1);
    stream.Write("XY", 2);
    EXPECT_EQ(3u, stream.GetPosition());
    EXPECT_EQ(34u, stream.GetSize());
    EXPECT_EQ(64u, stream.GetCapacity());
    EXPECT_EQ('X', stream.GetBuffer()[1]);
}

TEST(Strm_MemoryStreamTest, ReserveIsUndoneByTheNextExtendingWrite)
{
    Strm_MemoryStream stream;
    stream.Reserve(1000);
    EXPECT_EQ(1000u, stream.GetCapacity());
    stream.Reserve(10);  // smaller than the block: nothing
    EXPECT_EQ(1000u, stream.GetCapacity());
    // An extending write picks the capacity from the size it needs, here 10 rounded up to 32, so
    // it gives up the larger reservation.
    stream.Write("0123456789", 10);
    EXPECT_EQ(32u, stream.GetCapacity());
    EXPECT_EQ("0123456789", std::string(reinterpret_cast<char*>(stream.GetBuffer()), 10));
}

TEST(Strm_MemoryStreamTest, ReadingAndPositioningStopAtTheSize)
{
    Strm_MemoryStream stream;
    stream.Write("abcdef", 6);
    stream.SetPosition(6);
    EXPECT_EQ(6u, stream.GetPosition());
    EXPECT_THROW(stream.SetPosition(7), FS_EndOfDataX);
    EXPECT_EQ(6u, stream.GetPosition());

    stream.SetPosition(3);
    char buffer[4] = {'-', '-', '-', '-'};
    // Three bytes remain and four are asked for. The read fails as a whole: the position stays at
    // 3 and the buffer keeps its dashes.
    EXPECT_THROW(stream.Read(buffer, 4), FS_EndOfDataX);
    EXPECT_EQ(3u, stream.GetPosition());
    EXPECT_EQ('-', buffer[0]);
    stream.Read(buffer, 3);
    EXPECT_EQ("def", std::string(buffer, 3));
    EXPECT_EQ(6u, stream.GetPosition());
    // A count that would carry the position past 32 bits is past the end too.
    EXPECT_THROW(stream.Read(buffer, 0xFFFFFFFFu), FS_EndOfDataX);
}

TEST(Strm_MemoryStreamTest, CallersBytesAreNeverWrittenPastTheirSize)
{
    char caller[12] = "hello world";  // 11 bytes given, then a guard
    // The text and its terminator fill the 12 bytes exactly, so the guard takes the terminator's
    // place and a write of a twelfth byte would show.
    caller[11] = '#';
    {
        Strm_MemoryStream stream(caller, 11);
        EXPECT_EQ(11u, stream.GetSize());
        EXPECT_EQ(11u, stream.GetCapacity());
        char five[5];
        stream.Read(five, 5);
        EXPECT_EQ("hello", std::string(five, 5));

        // Inside the size: in place.
        stream.SetPosition(0);
        stream.Write("J", 1);
        EXPECT_EQ('J', caller[0]);

        // Extending: the stream moves to a block of its own.
        stream.SetPosition(11);
        stream.Write("!!", 2);
        EXPECT_EQ(13u, stream.GetSize());
        EXPECT_EQ(32u, stream.GetCapacity());
        EXPECT_NE(reinterpret_cast<uint8_t*>(caller), stream.GetBuffer());
        EXPECT_EQ("Jello world!!", std::string(reinterpret_cast<char*>(stream.GetBuffer()), 13));
        // This now lands in the stream's own block. The check after the scope expects the caller's
        // lower-case 'e' at index 1, even once the stream is destroyed.
        stream.SetPosition(1);
        stream.Write("E", 1);
    }
    EXPECT_EQ("Jello world#", std::string(caller, 12));
}

TEST(Strm_MemoryStreamTest, EmptyCallerBlock)
{
    Strm_MemoryStream stream(nullptr, 0);
    EXPECT_EQ(0u, stream.GetSize());
    char c;
    EXPECT_THROW(stream.Read(&c, 1), FS_EndOfDataX);
    stream.Write("z", 1);
    EXPECT_EQ(32u, stream.GetCapacity());
    EXPECT_EQ('z', stream.GetBuffer()[0]);
}

TEST(Strm_MemoryStreamTest, CopyBufferBelongsToTheCaller)
{
    Strm_MemoryStream stream;
    stream.Write("copy me", 7);
    // The caller releases the copy with free, so it has to come from the malloc family.
    void* copy = stream.CopyBuffer();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(static_cast<void*>(stream.GetBuffer()), copy);
    EXPECT_EQ(0, std::memcmp(copy, "copy me", 7));
    std::free(copy);

    Strm_MemoryStream empty;
    void* none = empty.CopyBuffer();
    EXPECT_NE(nullptr, none);  // an empty copy is not an exhausted memory
    std::free(none);
}
