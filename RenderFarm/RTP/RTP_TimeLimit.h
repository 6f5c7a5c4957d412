#ifndef RENDERFARM_RTP_TIMELIMIT_H
#define RENDERFARM_RTP_TIMELIMIT_H

#include <cstdint>

class Net_Connection;

// The time limit of one exchange, from its start: each wait on the connection gets only the
// time that is left, so that no peer can hold an exchange longer than the limit.
class RTP_TimeLimit {
public:
    // 0 or less: no limit. Longer than a few weeks counts as that long.
    explicit RTP_TimeLimit(int32_t seconds);
    // The same limit counted from an earlier moment of the millisecond clock.
    RTP_TimeLimit(int32_t seconds, uint32_t startMilliseconds);

    bool HasPassed() const;
    // Gives the connection's next Send or Receive the time left; Net_TimeOutX when none is.
    void Apply(Net_Connection& connection) const;

private:
    uint32_t fStart;
    // Milliseconds, 0 for none.
    uint32_t fLimit;
};

#endif
