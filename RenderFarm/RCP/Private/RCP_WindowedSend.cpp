#include "RCP_WindowedSend.h"

#include "RCP_Codec.h"
#include "RCP_Commands.h"
#include "RCP_ExceptionX.h"
#include "RCP_Transactions.h"

#include "Net_ExceptionX.h"
#include "RTP_Connection.h"
#include "RTP_ExceptionX.h"
#include "RTP_Response.h"
#include "RTP_TimeLimit.h"
#include "Strm_MemoryStream.h"
#include "Strm_Stream.h"
#include "Thds_Time.h"

#include <deque>
#include <exception>
#include <new>
#include <vector>

using namespace Quarrix;

namespace {

struct Request {
    int32_t index = 0;
    uint32_t length = 0;
    const uint8_t* data = nullptr;
    std::vector<uint8_t> head;
    int32_t sequence = 0;
    int32_t attempts = 0;
    uint32_t firstSent = 0;
};

class Window {
public:
    Window(RTP_Connection& transport, int32_t timeOut)
        : fTransport(transport), fTimeOut(timeOut), fAttempts(transport.GetAttempts())
    {
    }

    // Sends a request that joins the window; a connection that fails on the way is mended
    // with every unanswered request.
    void Send(Request request)
    {
        request.attempts = 1;
        request.firstSent = Thds_CurrentMilliseconds();
        fRequests.push_back(std::move(request));
        try {
            Post(fRequests.back());
        } catch (const Net_AbortedX&) {
            throw;
        } catch (const Net_ExceptionX&) {
            Recover();
        } catch (const std::bad_alloc&) {
            Recover();
        }
    }

    // The oldest request's answer, as its body; damaged answers and broken connections are
    // mended here, so the answer comes or the window gives up.
    std::unique_ptr<RTP_Response> Answer()
    {
        for (;;) {
            try {
                std::unique_ptr<RTP_Response> response = fTransport.Collect(
                    fRequests.front().sequence, RTP_TimeLimit(fTimeOut, fRequests.front().firstSent));
                return response;
            } catch (const Net_AbortedX&) {
                throw;
            } catch (const RTP_ResponseX&) {
            } catch (const Net_ExceptionX&) {
            } catch (const std::bad_alloc&) {
            }
            Recover();
        }
    }

    Request Pop()
    {
        Request request = std::move(fRequests.front());
        fRequests.pop_front();
        return request;
    }

    bool IsEmpty() const { return fRequests.empty(); }
    size_t Size() const { return fRequests.size(); }

    // After a failure the answers still on their way are read as far as they come, so that
    // nothing of this file is left behind in the connection; they change nothing.
    void DrainQuietly()
    {
        try {
            while (!fRequests.empty()) {
                fTransport.Collect(fRequests.front().sequence,
                                   RTP_TimeLimit(fTimeOut, fRequests.front().firstSent));
                fRequests.pop_front();
            }
        } catch (const Net_AbortedX&) {
            throw;
        } catch (...) {
            fTransport.Drop();
            fRequests.clear();
        }
    }

private:
    void Post(Request& request)
    {
        request.sequence = fTransport.Post(request.head.data(), uint32_t(request.head.size()),
                                           request.data, request.length,
                                           RTP_TimeLimit(fTimeOut, fRequests.front().firstSent));
    }

    // Closes the connection and sends every unanswered request again, in order, on a fresh
    // one: a chunk rewrites the same bytes, and chunk 0, which restarts the file, is never
    // unanswered without all the chunks after it.
    void Recover()
    {
        for (;;) {
            fTransport.Drop();
            for (const Request& request : fRequests) {
                if (request.attempts >= fAttempts)
                    throw RTP_RetryLimitX();
            }
            if (RTP_TimeLimit(fTimeOut, fRequests.front().firstSent).HasPassed())
                throw RTP_TimeOutX();
            for (Request& request : fRequests)
                ++request.attempts;
            try {
                for (Request& request : fRequests)
                    Post(request);
                return;
            } catch (const Net_AbortedX&) {
                throw;
            } catch (const Net_ExceptionX&) {
            } catch (const std::bad_alloc&) {
            }
        }
    }

    RTP_Connection& fTransport;
    int32_t fTimeOut;
    int32_t fAttempts;
    std::deque<Request> fRequests;
};

} // namespace

void RCP_SendChunksWindowed(RTP_Connection& transport, const RCP_CommandHeader& header,
                            const char* fileName, uint32_t fileType, const FS_DateTime& date,
                            Strm_Stream& file, int32_t size, int32_t window,
                            const std::function<void(int32_t done)>& answered)
{
    const int32_t chunks = size / int32_t(kRCP_ChunkSize) + 1;
    auto lengthOf = [&](int32_t i) {
        return i == chunks - 1 ? uint32_t(size) % kRCP_ChunkSize : kRCP_ChunkSize;
    };
    // One buffer more than the window: a chunk is read while the others wait for answers.
    std::vector<std::vector<uint8_t>> buffers(size_t(window) + 1);
    Window requests(transport, transport.GetTimeOut());
    Strm_MemoryStream scratch;
    int32_t next = 0;
    std::exception_ptr failure;

    while (next < chunks || !requests.IsEmpty()) {
        while (!failure && next < chunks && requests.Size() < size_t(window)) {
            // The stamp comes last, after every byte before it is on the slave's disk.
            if (next == chunks - 1 && !requests.IsEmpty())
                break;
            Request request;
            request.index = next;
            request.length = lengthOf(next);
            std::vector<uint8_t>& buffer = buffers[size_t(next) % buffers.size()];
            try {
                if (request.length > 0) {
                    buffer.resize(kRCP_ChunkSize);
                    file.Read(buffer.data(), request.length);
                }
            } catch (...) {
                failure = std::current_exception();
                break;
            }
            request.data = buffer.data();
            scratch.SetPosition(0);
            RCP_BuildPutChunkHead(scratch, header, fileName, fileType, date, next,
                                  request.length);
            const uint8_t* head = static_cast<const uint8_t*>(scratch.GetBuffer());
            request.head.assign(head, head + scratch.GetPosition());
            requests.Send(std::move(request));
            ++next;
        }
        if (requests.IsEmpty())
            break;
        std::unique_ptr<RTP_Response> response = requests.Answer();
        const Request done = requests.Pop();
        try {
            uint32_t position;
            RCP_ReadResultHeader(response->GetBytes(), response->GetSize(), position);
        } catch (...) {
            failure = std::current_exception();
            requests.DrainQuietly();
            break;
        }
        answered(done.index == chunks - 1 ? size : (done.index + 1) * int32_t(kRCP_ChunkSize));
    }
    if (failure) {
        requests.DrainQuietly();
        std::rethrow_exception(failure);
    }
}

void RCP_FetchChunksWindowed(RTP_Connection& transport, const RCP_CommandHeader& header,
                             const char* fileName, uint32_t fileType, int32_t window,
                             int32_t lastIndex,
                             const std::function<void(const uint8_t*, uint32_t)>& received)
{
    Window requests(transport, transport.GetTimeOut());
    Strm_MemoryStream scratch;
    int32_t next = 0;
    std::exception_ptr failure;
    for (bool ended = false; !ended;) {
        while (next <= lastIndex && requests.Size() < size_t(window)) {
            Request request;
            request.index = next;
            scratch.SetPosition(0);
            RCP_BuildGetChunkCommand(scratch, header, fileName, fileType, next,
                                     static_cast<int32_t>(kRCP_ChunkSize));
            const uint8_t* head = static_cast<const uint8_t*>(scratch.GetBuffer());
            request.head.assign(head, head + scratch.GetPosition());
            requests.Send(std::move(request));
            ++next;
        }
        // A slave that never sends a short chunk must not fill the disk.
        if (requests.IsEmpty())
            throw RCP_BadResponseX();
        const std::unique_ptr<RTP_Response> response = requests.Answer();
        requests.Pop();
        try {
            uint32_t data;
            RCP_ReadResultHeader(response->GetBytes(), response->GetSize(), data);
            const uint8_t* bytes = nullptr;
            uint32_t length = 0;
            RCP_ReadChunkAnswer(response->GetBytes(), response->GetSize(), data, kRCP_ChunkSize,
                                bytes, length);
            received(bytes, length);
            ended = length < kRCP_ChunkSize;
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    // The requests past the end, or past the failure.
    requests.DrainQuietly();
    if (failure)
        std::rethrow_exception(failure);
}
