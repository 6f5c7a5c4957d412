/*
 * Turns a limit in seconds into a start moment and a number of milliseconds, so that each Apply
 * hands the connection only what is left of the whole exchange.
 */
#include "RTP_TimeLimit.h"

#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "Thds_Time.h"

namespace {

// Keeps the milliseconds well inside 32 bits, where the clock's differences stay exact.
constexpr int32_t kLongestSeconds = 2000000;

} // namespace

RTP_TimeLimit::RTP_TimeLimit(int32_t seconds)
    : fStart(Quarrix::Thds_CurrentMilliseconds()),
      fLimit(seconds <= 0 ? 0u
                          : static_cast<uint32_t>(seconds < kLongestSeconds ? seconds
                                                                            : kLongestSeconds) *
                                1000u)
{
}

RTP_TimeLimit::RTP_TimeLimit(int32_t seconds, uint32_t startMilliseconds) : RTP_TimeLimit(seconds)
{
    fStart = startMilliseconds;
}

bool RTP_TimeLimit::HasPassed() const
{
    // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFF00 and a reading
    // of 0x100 give 0x200, which is 512 ms.
    return fLimit != 0 && Quarrix::Thds_CurrentMilliseconds() - fStart >= fLimit;
}

void RTP_TimeLimit::Apply(Net_Connection& connection) const
{
    if (fLimit == 0) {
        connection.SetTimeOut(0);
        return;
    }
    const uint32_t elapsed = Quarrix::Thds_CurrentMilliseconds() - fStart;
    // Has to throw at exactly the limit too, since a remainder of 0 would set the connection to no
    // limit.
    if (elapsed >= fLimit)
        throw Net_TimeOutX();
    connection.SetTimeOut(fLimit - elapsed);
}
