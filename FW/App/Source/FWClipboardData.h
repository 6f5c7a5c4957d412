#ifndef FWCLIPBOARDDATA_H
#define FWCLIPBOARDDATA_H

// The base of every item on the framework clipboard; items are deleted through it and are
// told apart by their exact class.
class FWClipboardData {
public:
    FWClipboardData() = default;
    virtual ~FWClipboardData() = default;

private:
    FWClipboardData(const FWClipboardData&) = delete;
    FWClipboardData& operator=(const FWClipboardData&) = delete;
};

#endif
