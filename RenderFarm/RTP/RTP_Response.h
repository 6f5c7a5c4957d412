#ifndef RENDERFARM_RTP_RESPONSE_H
#define RENDERFARM_RTP_RESPONSE_H

#include <cstdint>
#include <memory>
#include <vector>

// The body of one checked response, as the client returns it.
class RTP_Response {
public:
    explicit RTP_Response(uint32_t bodyLength)
        : RTP_Response(std::make_shared<std::vector<uint8_t>>(), bodyLength)
    {
    }
    // Over a store that the client may use again once this response is gone; it is resized
    // to the body length, which keeps its block when it is large enough.
    RTP_Response(std::shared_ptr<std::vector<uint8_t>> store, uint32_t bodyLength)
        : fBody(std::move(store))
    {
        fBody->resize(bodyLength);
    }

    const std::vector<uint8_t>& GetBody() const { return *fBody; }
    std::vector<uint8_t>& GetBody() { return *fBody; }
    uint32_t GetSize() const { return static_cast<uint32_t>(fBody->size()); }
    const uint8_t* GetBytes() const { return fBody->data(); }

private:
    std::shared_ptr<std::vector<uint8_t>> fBody;
};

#endif
