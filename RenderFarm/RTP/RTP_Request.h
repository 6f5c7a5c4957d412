#ifndef RENDERFARM_RTP_REQUEST_H
#define RENDERFARM_RTP_REQUEST_H

#include <cstdint>
#include <vector>

// One intact request as the server read it; the response repeats its id and number.
class RTP_Request {
public:
    RTP_Request(int32_t connectionId, int32_t sequence, uint32_t bodyLength)
        : fConnectionId(connectionId), fSequence(sequence), fBody(bodyLength)
    {
    }

    int32_t GetConnectionId() const { return fConnectionId; }
    int32_t GetSequence() const { return fSequence; }
    const std::vector<uint8_t>& GetBody() const { return fBody; }
    std::vector<uint8_t>& GetBody() { return fBody; }
    uint32_t GetSize() const { return static_cast<uint32_t>(fBody.size()); }
    const uint8_t* GetBytes() const { return fBody.data(); }

private:
    int32_t fConnectionId;
    int32_t fSequence;
    std::vector<uint8_t> fBody;
};

#endif
