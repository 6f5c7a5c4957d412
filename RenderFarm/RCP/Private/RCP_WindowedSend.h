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

#endif
