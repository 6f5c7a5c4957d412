/*
 * Reads the pen mode at construction and puts it back on destruction, early returns included.
 */
#ifndef FWPENMODESAVER_H
#define FWPENMODESAVER_H

#include "FWDrawContext.h"

// Keeps a context's pen mode for one scope.
class FWPenModeSaver {
public:
    explicit FWPenModeSaver(FWDrawContext* context)
        : fContext(context), fSaved(context->GetPenMode()) {}
    ~FWPenModeSaver() { fContext->SetPenMode(fSaved); }

    FWPenModeSaver(const FWPenModeSaver&) = delete;
    FWPenModeSaver& operator=(const FWPenModeSaver&) = delete;

private:
    // Not owned; it must outlive the saver, whose destructor calls it.
    FWDrawContext* fContext;
    int32_t fSaved;
};

#endif
