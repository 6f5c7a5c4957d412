/*
 * Gives each job-folder test a running module and an empty jobs folder, and builds image files in
 * memory, big-endian whatever the machine's byte order.
 */
#include "JfTestSupport.h"

#include "FS_FileTypeRegistry.h"
#include "FS_LocatorRegistry.h"
#include "FWStr.h"
#include "TestFiles.h"

namespace {

void PutShort(std::string& out, int32_t value)
{
    // Keeps the low 16 bits, so -2 becomes FF FE.
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void PutLong(std::string& out, uint32_t value)
{
    // Highest byte first: 0x12345678 becomes 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

} // namespace

void JfTest::SetUp()
{
    Jf_Init();
    // The master registers its images' type; the job folders only use it.
    Quarrix::FS_RegisterFileType(Jf_ImageFileType(), FWStr<3>("img"), 0x4856414D);
    // Clears what an interrupted run may have left. JobsPath asks the module for the folder, so
    // this comes after Jf_Init and, in TearDown, before Jf_CleanUp.
    RemoveTree(JobsPath());
}

void JfTest::TearDown()
{
    RemoveTree(JobsPath());
    Jf_CleanUp();
}

std::string JfTest::JobsPath(const std::string& relative)
{
    Quarrix::FS_Locator jobs;
    Jf_GetJobsFolder(jobs);
    return PathOf(jobs, true) + relative;
}

void JfTest::MakeJobsFolders(const std::string& relative)
{
    MakeFolder(JobsPath());
    std::string path;
    size_t start = 0;
    // "A\B" creates A, then A\B, parents first; start then passes the end and the loop stops.
    while (start <= relative.size()) {
        size_t end = relative.find('\\', start);
        if (end == std::string::npos)
            end = relative.size();
        path += relative.substr(start, end - start);
        MakeFolder(JobsPath(path));
        path += '\\';
        start = end + 1;
    }
}

void JfTest::MakeJob(const std::string& folderName, bool withDescriptor)
{
    MakeJobsFolders(folderName + "\\Control Files");
    if (withDescriptor)
        WriteWholeFile(JobsPath(folderName + "\\Drovemark_temp.dvt"), "DROVTEMP");
}

std::string ImageFile(int16_t version, int32_t recordCount,
                      const std::vector<ImageRecord>& records)
{
    std::string out;
    PutShort(out, version);
    // Written as given, not taken from the list, so a test can make the two disagree.
    PutLong(out, static_cast<uint32_t>(recordCount));
    for (const ImageRecord& r : records) {
        PutLong(out, 0x12345678);
        PutShort(out, r.top);
        PutShort(out, r.left);
        PutShort(out, r.bottom);
        PutShort(out, r.right);
        out += char(r.depth);
        out += char(r.type);
        PutShort(out, r.innerTop);
        PutShort(out, r.innerLeft);
        PutShort(out, r.innerBottom);
        PutShort(out, r.innerRight);
        out += char(r.compression);
        out += char(r.alpha);
        PutLong(out, static_cast<uint32_t>(r.dataLength));
        PutShort(out, static_cast<uint16_t>(r.colors));
        PutShort(out, r.index);
        // Three bytes per colour plus the pixels: 2 colours and 16 data bytes make 22. A negative
        // colour count adds nothing.
        const uint32_t payload =
            3 * static_cast<uint32_t>(r.colors > 0 ? r.colors : 0) + static_cast<uint32_t>(r.dataLength);
        // A smaller payloadWritten cuts the file short of what its record promises.
        out.append(r.payloadWritten < 0 ? payload : static_cast<uint32_t>(r.payloadWritten),
                   '\0');
    }
    return out;
}

std::string ImageFile(const ImageRecord& record)
{
    return ImageFile(1, 1, {record});
}
