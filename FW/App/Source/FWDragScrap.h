#ifndef FWDRAGSCRAP_H
#define FWDRAGSCRAP_H

#include <cstdint>

// One typed piece of what a drag carries (a colour, say): a four-character type code and
// the bytes.
class FWDragScrap {
public:
    FWDragScrap() = default;
    virtual ~FWDragScrap() = default;
    virtual uint32_t Type() const = 0;
    virtual void Data(const void*& bytes, int32_t& count) const = 0;

private:
    FWDragScrap(const FWDragScrap&) = delete;
    FWDragScrap& operator=(const FWDragScrap&) = delete;
};

#endif
