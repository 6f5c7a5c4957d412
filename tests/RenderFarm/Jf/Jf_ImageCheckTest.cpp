/*
 * Writes small image files, most of them a sound record with one thing changed, and checks whether
 * verification accepts each. The rules run from a table whose rows give a description, a function
 * that builds the bytes and the expected answer. A second test calls the record check directly on
 * a stream, because a file with several records can be checked only if each check stops exactly
 * where the next record starts.
 */
#include "JfTestSupport.h"

#include "Strm_MemoryStream.h"
#include "TestFiles.h"

#include <functional>

namespace {

struct ImageCase {
    const char* what;
    std::function<std::string()> file;
    bool passes;
};

// Starts from the default record, which the first table row shows to be sound. A row that fails
// therefore fails because of the change it names.
ImageRecord With(const std::function<void(ImageRecord&)>& change)
{
    ImageRecord record;
    change(record);
    return record;
}

} // namespace

using JfImageCheck = JfTest;

// Many rows come in pairs around a limit. With 4 colours, index 3 passes and index 4 fails;
// versions 1 and 5 pass while 0 and 6 fail. When a rule changes, move both rows of its pair.
TEST_F(JfImageCheck, StructuralRules)
{
    const ImageCase cases[] = {
        {"a sound image", [] { return ImageFile(ImageRecord()); }, true},
        {"count 0 and nothing else", [] { return ImageFile(1, 0, {}); }, true},
        {"two sound records, versions 1 to 5",
         [] { return ImageFile(5, 2, {ImageRecord(), ImageRecord()}); }, true},
        {"version 0", [] { return ImageFile(0, 1, {ImageRecord()}); }, false},
        {"version 6", [] { return ImageFile(6, 1, {ImageRecord()}); }, false},
        {"negative record count", [] { return ImageFile(1, -1, {}); }, false},
        {"one record missing", [] { return ImageFile(1, 2, {ImageRecord()}); }, false},
        {"empty bounds", [] { return ImageFile(With([](ImageRecord& r) { r.right = r.left; })); },
         false},
        {"depth 32 in colour", [] { return ImageFile(With([](ImageRecord& r) { r.depth = 32; })); },
         false},
        {"a Z-depth frame of depth 32", [] {
             // Depth 32 is refused in the row above, where the type is left at its default. Type 2
             // is what makes the depth acceptable.
             return ImageFile(With([](ImageRecord& r) { r.depth = 32; r.type = 2; r.colors = 4; }));
         }, true},
        {"type 4", [] { return ImageFile(With([](ImageRecord& r) { r.type = 4; })); }, false},
        {"depth 16", [] { return ImageFile(With([](ImageRecord& r) { r.depth = 16; })); }, true},
        {"inner rectangle one pixel beyond",
         [] { return ImageFile(With([](ImageRecord& r) { r.innerRight = r.right + 1; })); },
         false},
        {"inner rectangle above",
         [] { return ImageFile(With([](ImageRecord& r) { r.innerTop = r.top - 1; })); }, false},
        {"empty inner rectangle",
         [] { return ImageFile(With([](ImageRecord& r) { r.innerBottom = r.innerTop; })); },
         false},
        {"compression 2", [] { return ImageFile(With([](ImageRecord& r) { r.compression = 2; })); },
         false},
        {"alpha 8 with depth 24", [] { return ImageFile(With([](ImageRecord& r) { r.alpha = 8; })); },
         true},
        {"alpha 8 with depth 16", [] {
             // Depth 16 and alpha 8 each pass alone in other rows, so it is the combination that
             // is refused.
             return ImageFile(With([](ImageRecord& r) { r.alpha = 8; r.depth = 16; }));
         }, false},
        {"alpha 4", [] { return ImageFile(With([](ImageRecord& r) { r.alpha = 4; })); }, false},
        {"negative data length",
         [] { return ImageFile(With([](ImageRecord& r) { r.dataLength = -1; r.payloadWritten = 0; })); },
         false},
        {"colour index inside the table",
         [] { return ImageFile(With([](ImageRecord& r) { r.colors = 4; r.index = 3; })); }, true},
        {"colour index equal to the count",
         [] { return ImageFile(With([](ImageRecord& r) { r.colors = 4; r.index = 4; })); }, false},
        {"negative colour index",
         [] { return ImageFile(With([](ImageRecord& r) { r.colors = 4; r.index = -1; })); }, false},
        {"negative colour count",
         [] { return ImageFile(With([](ImageRecord& r) { r.colors = -1; r.payloadWritten = 0; })); },
         false},
        {"256 colours, the background the last",
         [] { return ImageFile(With([](ImageRecord& r) { r.colors = 256; r.index = 255; })); },
         true},
        {"two indexed frames with their tables", [] {
             // 256 colours make 255 the highest valid index. Two such records in a row also show
             // that the table's size is counted correctly, since otherwise the second would be
             // read from the wrong place.
             ImageRecord indexed;
             indexed.depth = 8;
             indexed.type = 1;
             indexed.colors = 256;
             indexed.index = 255;
             return ImageFile(5, 2, {indexed, indexed});
         }, true},
        {"pixels cut off",
         [] { return ImageFile(With([](ImageRecord& r) { r.payloadWritten = 15; })); }, false},
        {"header cut off", [] { return ImageFile(ImageRecord()).substr(0, 20); }, false},
        {"empty file", [] { return std::string(); }, false},
    };
    MakeJobsFolders("Images");
    int n = 0;
    for (const ImageCase& c : cases) {
        // The running number gives each row its own file, so no row can read what an earlier one
        // left.
        const std::string path = JobsPath("Images\\image" + std::to_string(n++) + ".img");
        WriteWholeFile(path, c.file());
        EXPECT_EQ(Jf_VerifyImageFile(LocatorOf(path)), c.passes) << c.what;
    }
    // A file that does not exist gives false, like a damaged one, and not an exception.
    EXPECT_FALSE(Jf_VerifyImageFile(LocatorOf(JobsPath("Images\\missing.img"))));
}

TEST_F(JfImageCheck, RecordCheckLeavesTheStreamBehindTheRecord)
{
    // Drops the six bytes of version and record count, because the record check expects the stream
    // to stand at the start of a record.
    std::string bytes = ImageFile(1, 2, {ImageRecord(), ImageRecord()}).substr(6);
    Quarrix::Strm_MemoryStream stream(&bytes[0], static_cast<uint32_t>(bytes.size()));
    EXPECT_TRUE(Jf_CheckImageRecord(stream));
    // Both records are the same, so the first one ends at exactly half the length.
    EXPECT_EQ(stream.GetPosition(), bytes.size() / 2);
    EXPECT_TRUE(Jf_CheckImageRecord(stream));
    EXPECT_EQ(stream.GetPosition(), bytes.size());
}
