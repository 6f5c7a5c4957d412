/*
 * Writes and reads the binary record of one render job: a magic mark, a version, the name, a job
 * value, the frame rate and, if there is an output, its type, movie settings, path and sub-frame
 * flag. Jf_WriteImageJob and Jf_WriteMovieJob go through WriteDescriptorFile, which creates the
 * file and hands its stream to Jf_WriteJobDescriptor. Jf_ReadJob opens a job's file and lets
 * Jf_ReadJobDescriptor take the record apart through RecordReader. Fields carry no tags, so writer
 * and reader must agree on their order and on the conditions under which a field is present.
 */
#include "Jf_JobDescriptor.h"

#include "Jf_FileUtil.h"
#include "Jf_FormatErrorX.h"

#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "FWStr.h"
#include "Strm_EndianStream.h"
#include "Strm_FileStream.h"
#include "Strm_Stream.h"

#include <cstring>
#include <vector>

using Quarrix::FS_Locator;
using Quarrix::Strm_EndianStream;
using Quarrix::Strm_Stream;

namespace {

// Eight characters with no closing zero, so sizeof covers exactly the bytes that are written and
// compared.
const char kMagic[8] = {'D', 'R', 'O', 'V', 'T', 'E', 'M', 'P'};
const uint32_t kImageType = 0x48564449; // 'HVDI'
// The largest value a 16-bit length field can hold.
const uint32_t kMaxFieldLength = 0xFFFF;

// Every read is checked against what the stream still holds, so that a cut-short or
// damaged record is a format error and a length field never sizes more than is there.
class RecordReader {
public:
    explicit RecordReader(Strm_Stream& stream) : fStream(stream), fNumbers(stream, 0) {}

    // Compares count with what is left instead of adding it to the position, since that sum could
    // wrap around in 32 bits. The first test keeps the subtraction from wrapping too. With a size
    // of 100 and a position of 96, a count of 4 passes and a count of 8 throws.
    void Need(uint32_t count)
    {
        const uint32_t position = fStream.GetPosition();
        const uint32_t size = fStream.GetSize();
        if (position > size || count > size - position)
            throw Jf_FormatErrorX();
    }
    void Bytes(void* buffer, uint32_t count)
    {
        Need(count);
        // The data pointer of an empty vector may be null, so a count of zero does not reach the
        // stream.
        if (count > 0)
            fStream.Read(buffer, count);
    }
    uint8_t Byte()
    {
        Need(1);
        return fNumbers.GetByte();
    }
    // Lengths use the full unsigned range: a signed 16-bit value of -25536 becomes 40000 again
    // through the cast.
    uint16_t Short()
    {
        Need(2);
        return static_cast<uint16_t>(fNumbers.GetShort());
    }
    int32_t Long()
    {
        Need(4);
        return fNumbers.GetLong();
    }
    float Float()
    {
        Need(4);
        return fNumbers.GetFloat();
    }

private:
    Strm_Stream& fStream;
    Strm_EndianStream fNumbers;
};

void WriteDescriptorFile(const char* jobName, int32_t length, int32_t jobValue,
                         float frameRate, const FS_Locator& output, uint32_t outputType,
                         const Jf_MovieSettings* settings, bool subFrame)
{
    // Checked before the name is used to build a path.
    if (length < 0 || length > kJf_MaxJobName)
        throw Quarrix::FS_BadPathNameX();
    FS_Locator controlFiles;
    Jf_GetTempControlFilesFolder(jobName, length, controlFiles);
    Quarrix::FS_CreateFolders(controlFiles);

    FS_Locator descriptor;
    Jf_GetTempJobFolder(jobName, length, descriptor);
    descriptor.AppendComponent("Drovemark_temp");
    descriptor.SetFileType(Jf_DescriptorFileType());
    Quarrix::FS_CreateFile(descriptor);

    Quarrix::Strm_FileStream stream(descriptor, 1, true);
    Jf_WriteJobDescriptor(stream, jobName, length, jobValue, frameRate, &output, outputType,
                          settings, subFrame);
    // The destructor would lose a failure to write the last bytes.
    stream.Flush();
}

} // namespace

void Jf_WriteJobDescriptor(Strm_Stream& stream, const char* name, int32_t nameLength,
                           int32_t jobValue, float frameRate, const FS_Locator* output,
                           uint32_t outputType, const Jf_MovieSettings* settings, bool subFrame)
{
    // Refuse what the reader would refuse, before the first byte goes out.
    if (nameLength < 1 || static_cast<uint32_t>(nameLength) > kMaxFieldLength)
        throw Jf_FormatErrorX();
    // Without an output the type is ignored, so settings are demanded only for a movie that has
    // somewhere to go.
    const bool movie = output && outputType == Jf_MovieType();
    if (output) {
        if (movie && !settings)
            throw Jf_FormatErrorX();
        if (output->GetComponentCount() > static_cast<uint32_t>(kJf_MaxPathComponents))
            throw Jf_FormatErrorX();
        for (uint32_t i = 0; i < output->GetComponentCount(); ++i)
            if (static_cast<uint32_t>(output->GetComponent(i).Length()) > kMaxFieldLength)
                throw Jf_FormatErrorX();
    }

    Strm_EndianStream out(stream, 0);
    stream.Write(kMagic, sizeof kMagic);
    out.PutLong(kJf_DescriptorVersion);
    // The casts keep the bit pattern, so a length above 32767 survives the signed parameter and is
    // restored by RecordReader::Short.
    out.PutShort(static_cast<int16_t>(static_cast<uint16_t>(nameLength)));
    stream.Write(name, static_cast<uint32_t>(nameLength));
    out.PutLong(jobValue);
    out.PutFloat(frameRate);
    // A zero flag ends the record: type, path and sub-frame flag are left out, and the reader
    // stops at the same place.
    if (!output) {
        out.PutByte(0);
        return;
    }
    out.PutByte(1);
    out.PutLong(static_cast<int32_t>(outputType));
    if (movie)
        for (int32_t value : settings->values)
            out.PutLong(value);
    out.PutLong(static_cast<int32_t>(output->GetComponentCount()));
    for (uint32_t i = 0; i < output->GetComponentCount(); ++i) {
        const FWDynamicString& component = output->GetComponent(i);
        out.PutShort(static_cast<int16_t>(static_cast<uint16_t>(component.Length())));
        if (component.Length() > 0)
            stream.Write(component.CStr(), static_cast<uint32_t>(component.Length()));
    }
    out.PutByte(subFrame ? 1 : 0);
}

void Jf_ReadJobDescriptor(Strm_Stream& stream, std::string& name, int32_t& jobValue,
                          float& frameRate, bool& hasOutput, FS_Locator& output,
                          Jf_MovieSettings& settings, bool& subFrame)
{
    RecordReader in(stream);
    char magic[sizeof kMagic];
    in.Bytes(magic, sizeof magic);
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        throw Jf_FormatErrorX();
    // Taken as unsigned, a negative version counts as a huge one and is refused along with those
    // newer than kJf_DescriptorVersion.
    const uint32_t version = static_cast<uint32_t>(in.Long());
    if (version > static_cast<uint32_t>(kJf_DescriptorVersion))
        throw Jf_FormatErrorX();

    const uint16_t nameLength = in.Short();
    if (nameLength == 0)
        throw Jf_FormatErrorX();
    std::vector<char> nameBytes(nameLength);
    in.Bytes(nameBytes.data(), nameLength);
    name.assign(nameBytes.data(), nameLength);

    jobValue = in.Long();
    // Older records lack the later fields. A version 1 record gets a frame rate of 1.0, the image
    // type and no sub-frame flag; version 2 adds the rate, version 3 the type and movie settings,
    // version 4 the flag.
    frameRate = version < 2 ? 1.0f : in.Float();
    hasOutput = in.Byte() != 0;
    // With no output, the caller's output, settings and subFrame are left as they were.
    if (!hasOutput)
        return;

    output.Clear();
    uint32_t outputType = kImageType;
    if (version >= 3) {
        outputType = static_cast<uint32_t>(in.Long());
        // Must match the writer's test for a movie: the settings have no count of their own, and
        // skipping them would make the path count come from the wrong bytes. For other types the
        // caller's settings stay untouched.
        if (outputType == Jf_MovieType())
            for (int32_t& value : settings.values)
                value = in.Long();
    }
    output.SetFileType(outputType);

    const uint32_t count = static_cast<uint32_t>(in.Long());
    // Bounds the count before it is doubled below and before the loop trusts it.
    if (count > static_cast<uint32_t>(kJf_MaxPathComponents))
        throw Jf_FormatErrorX();
    // Each component takes at least its length field.
    in.Need(2 * count);
    std::vector<char> bytes;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t length = in.Short();
        bytes.resize(length);
        in.Bytes(bytes.data(), length);
        output.AppendComponent(FWDynamicString(length, bytes.data()));
    }
    subFrame = version >= 4 ? in.Byte() != 0 : false;
}

// Finds the record by the given name; the name and job value stored inside it are read to get past
// them and then dropped. A record without an output gets a path made from the jobs folder and the
// job's name.
void Jf_ReadJob(const char* name, int32_t length, FS_Locator& output, float& frameRate,
                Jf_MovieSettings& settings, bool& subFrame)
{
    FS_Locator descriptor;
    Jf_GetDescriptorFile(name, length, descriptor);
    Quarrix::Strm_FileStream stream(descriptor, 0, true);
    std::string jobName;
    int32_t jobValue = 0;
    bool hasOutput = false;
    Jf_ReadJobDescriptor(stream, jobName, jobValue, frameRate, hasOutput, output, settings,
                         subFrame);
    if (!hasOutput) {
        // Beside the job folders, not inside this one: the job's folder goes once stitched.
        Jf_GetJobsFolder(output);
        FWStr<kJf_MaxFolderName> folderJobName;
        Jf_GetJobName(name, length, folderJobName);
        output.AppendComponent(folderJobName);
        output.SetFileType(0);
    }
}

void Jf_WriteImageJob(const char* jobName, int32_t length, int32_t jobValue, float frameRate,
                      const FS_Locator& output, bool subFrame)
{
    WriteDescriptorFile(jobName, length, jobValue, frameRate, output, kImageType, nullptr,
                        subFrame);
}

void Jf_WriteMovieJob(const char* jobName, int32_t length, int32_t jobValue, float frameRate,
                      const FS_Locator& output, const Jf_MovieSettings& settings,
                      bool subFrame)
{
    WriteDescriptorFile(jobName, length, jobValue, frameRate, output, Jf_MovieType(),
                        &settings, subFrame);
}
