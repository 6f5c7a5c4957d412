#ifndef RENDERFARM_RTP_RESPONSE_H
#define RENDERFARM_RTP_RESPONSE_H

#include <cstdint>
#include <vector>

// The body of one checked response, as the client returns it.
class RTP_Response {
public:
    explicit RTP_Response(uint32_t bodyLength) : fBody(bodyLength) {}

    const std::vector<uint8_t>& GetBody() const { return fBody; }
    std::vector<uint8_t>& GetBody() { return fBody; }
    uint32_t GetSize() const { return static_cast<uint32_t>(fBody.size()); }
    const uint8_t* GetBytes() const { return fBody.data(); }

private:
    std::vector<uint8_t> fBody;
};

#endif
