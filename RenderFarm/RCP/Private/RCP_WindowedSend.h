#ifndef RENDERFARM_RCP_WINDOWEDSEND_H
#define RENDERFARM_RCP_WINDOWEDSEND_H

#include <cstdint>
#include <functional>

class RTP_Connection;
struct RCP_CommandHeader;

namespace Quarrix {
class FS_DateTime;
class Strm_Stream;
}

// A file's chunks with up to window put-chunk requests on their way at once, each packet
// what stop-and-wait sends, numbered in sending order; the slave answers them in order. The
// last, short chunk (it makes the slave stamp the file) goes only once every chunk before it
// was answered with 0. A damaged answer or a broken connection closes the connection, and
// every unanswered request is sent again in order on a fresh one with new numbers; each
// sending is an attempt of its request (the transport's attempts, then RTP_RetryLimitX), and
// the transport's time-out counts from the oldest unanswered request's first sending
// (RTP_TimeOutX). An answer with a code other than 0 stops the sending: the answers on their
// way are read, then its exception is raised; so is a failed read of the file. An abort
// ends it at once (Net_AbortedX). done is called after each answer with the bytes answered.
void RCP_SendChunksWindowed(RTP_Connection& transport, const RCP_CommandHeader& header,
                            const char* fileName, uint32_t fileType,
                            const Quarrix::FS_DateTime& date, Quarrix::Strm_Stream& file,
                            int32_t size, int32_t window,
                            const std::function<void(int32_t done)>& answered);

// A file's chunks asked for with up to window get-chunk requests on their way at once, each
// packet what stop-and-wait sends, numbered in sending order; the slave answers them in
// order. The file's size is not known beforehand, so up to window - 1 requests go past its
// end: their answers (no bytes, or the end-of-data code) are read and change nothing. Each
// chunk of the file goes to received as its answer comes, in order, until the first short
// one; when every chunk up to lastIndex came full, RCP_BadResponseX. A broken connection or a
// damaged answer is mended as in RCP_SendChunksWindowed. The first failure in the file's
// order stops the asking: an answer with a code other than 0 (its exception), a bad answer
// (RCP_BadResponseX) or a failure of received; the answers on their way are read first. An
// abort ends it at once (Net_AbortedX).
void RCP_FetchChunksWindowed(RTP_Connection& transport, const RCP_CommandHeader& header,
                             const char* fileName, uint32_t fileType, int32_t window,
                             int32_t lastIndex,
                             const std::function<void(const uint8_t* bytes, uint32_t length)>& received);

#endif
