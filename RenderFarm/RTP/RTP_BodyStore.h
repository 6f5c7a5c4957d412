#ifndef RENDERFARM_RTP_BODYSTORE_H
#define RENDERFARM_RTP_BODYSTORE_H

#include <cstdint>
#include <memory>
#include <vector>

// The block that one end receives its bodies into, kept from one message to the next: a
// fresh chunk-sized block from the system costs more than the transfer of the chunk.
class RTP_BodyStore {
public:
    // The kept block when no earlier request or response holds it any more, else a new
    // one, which is kept from then on.
    std::shared_ptr<std::vector<uint8_t>> Take()
    {
        if (!fKept || fKept.use_count() > 1)
            fKept = std::make_shared<std::vector<uint8_t>>();
        return fKept;
    }

private:
    std::shared_ptr<std::vector<uint8_t>> fKept;
};

#endif
