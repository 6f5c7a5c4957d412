/*
 * Wraps stream calls so that framework exceptions do not travel through the translation code.
 * Size, seek, read and write first test the abort flag and the stream, then turn an FWException
 * into a report that sets the flag, so the calls after it do nothing. Opening, closing and
 * deleting do not test the flag, which lets cleanup run after an abort.
 */
#include "TranslationStreams.h"

#include "PString.h"
#include "TranslationReporting.h"

#include "FWFilePath.h"
#include "FWFileStream.h"
#include "FWSafeFileWriter.h"
#include "FWStream.h"
#include "FWStreamExceptions.h"

namespace {

// Builds one sentence from the action and the exception's message, such as "Could not read the
// file because ...", and aborts through ReportMessage, which records code 0.
void ReportStreamFailure(const char* action, const FWException& failure)
{
    PStr255 text;
    CToPString("Could not ", text);
    PStrAppend(text, PS(action));
    PStrAppend(text, PS(" because "));
    PStrAppend(text, PS(failure.GetMessage()));
    PStrAppend(text, PS("."));
    ReportMessage(text);
}

} // namespace

// An empty stream also gives 0, so only IsAborted tells a failure from an empty file.
int32_t StreamSize(FWStream* stream)
{
    if (IsAborted() || !stream)
        return 0;
    try {
        return stream->GetStreamSize();
    } catch (const FWException& failure) {
        ReportStreamFailure("read the file", failure);
        return 0;
    }
}

bool StreamSeek(FWStream* stream, int32_t offset)
{
    if (IsAborted() || !stream)
        return false;
    try {
        stream->SetPosition(offset);
        return true;
    } catch (const FWException& failure) {
        ReportStreamFailure("position in the file", failure);
        return false;
    }
}

bool StreamRead(FWStream* stream, void* buffer, int32_t count)
{
    if (IsAborted() || !stream)
        return false;
    try {
        stream->Read(buffer, count);
        return true;
    } catch (const FWException& failure) {
        ReportStreamFailure("read the file", failure);
        return false;
    }
}

bool StreamWrite(FWStream* stream, const void* buffer, int32_t count)
{
    if (IsAborted() || !stream)
        return false;
    try {
        stream->Write(buffer, count);
        return true;
    } catch (const FWException& failure) {
        ReportStreamFailure("write the file", failure);
        return false;
    }
}

bool StreamWriteReversed(FWStream* stream, void* buffer, int32_t count)
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    auto reverse = [bytes, count]() {
        // Swaps from both ends inwards: with count 4, bytes 0 and 3, then 1 and 2. A count of 0 or
        // 1 swaps nothing.
        for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
            const unsigned char t = bytes[i];
            bytes[i] = bytes[j];
            bytes[j] = t;
        }
    };
    reverse();
    const bool written = StreamWrite(stream, buffer, count);
    // Runs after a failed or skipped write too, because StreamWrite answers false for those and
    // the caller's bytes must be restored either way.
    reverse();
    return written;
}

FWFileStream* OpenInputStream(const FWFilePath& path)
{
    return new FWFileStream(FWStream::kReadOnly, FWStream::kBigEndian, path);
}

// A failed flush does not stop the close or the release. Failure is told only by the answer:
// nothing is reported and the abort flag stays as it is.
bool CloseStream(FWFileStream** stream)
{
    if (!*stream)
        return true;
    bool closed = true;
    try {
        (*stream)->Flush();
    } catch (const FWException&) {
        closed = false;
    }
    if (!(*stream)->Close())
        closed = false;
    delete *stream;
    *stream = nullptr;
    return closed;
}

bool DeletePath(const FWFilePath& path)
{
    return path.Delete();
}

FWSafeFileWriter* OpenSafeOutput(const FWFilePath& target)
{
    return new FWSafeFileWriter(FWStream::kBigEndian, target, 0);
}
