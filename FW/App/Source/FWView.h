#ifndef FWVIEW_H
#define FWVIEW_H

#include <cstdint>

// A view of a window. A serial stream numbers each view it writes: the index names the
// view inside one record, and the stamp tells in which stream's pass it was given.
class FWView {
public:
    FWView();
    virtual ~FWView();

    int32_t GetSerialIndex() const { return fSerialIndex; }
    void SetSerialIndex(int32_t index) { fSerialIndex = index; }
    uint16_t GetSerialStamp() const { return fSerialStamp; }
    void SetSerialStamp(uint16_t stamp) { fSerialStamp = stamp; }

private:
    FWView(const FWView&) = delete;
    FWView& operator=(const FWView&) = delete;

    int32_t fSerialIndex;
    uint16_t fSerialStamp;
};

#endif
