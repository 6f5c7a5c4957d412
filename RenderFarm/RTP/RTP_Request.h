#ifndef RENDERFARM_RTP_REQUEST_H
#define RENDERFARM_RTP_REQUEST_H

#include <cstdint>
#include <memory>
#include <vector>

// One intact request as the server read it; the response repeats its id and number.
class RTP_Request {
public:
    RTP_Request(int32_t connectionId, int32_t sequence, uint32_t bodyLength)
        : RTP_Request(connectionId, sequence, std::make_shared<std::vector<uint8_t>>(),
                      bodyLength)
    {
    }
    // Over a store that the server may hand out again once this request is gone; it is
    // resized to the body length, which keeps its block when it is large enough.
    RTP_Request(int32_t connectionId, int32_t sequence,
                std::shared_ptr<std::vector<uint8_t>> store, uint32_t bodyLength)
        : fConnectionId(connectionId), fSequence(sequence), fBody(std::move(store))
    {
        fBody->resize(bodyLength);
    }

    int32_t GetConnectionId() const { return fConnectionId; }
    int32_t GetSequence() const { return fSequence; }
    const std::vector<uint8_t>& GetBody() const { return *fBody; }
    std::vector<uint8_t>& GetBody() { return *fBody; }
    uint32_t GetSize() const { return static_cast<uint32_t>(fBody->size()); }
    const uint8_t* GetBytes() const { return fBody->data(); }

private:
    int32_t fConnectionId;
    int32_t fSequence;
    std::shared_ptr<std::vector<uint8_t>> fBody;
};

#endif
