/*
 * Reads the clip rectangle when built and sets it again when destroyed, so the context has to
 * outlive the saver.
 */
#ifndef FWCLIPRECTSAVER_H
#define FWCLIPRECTSAVER_H

#include "FWDrawContext.h"

// Keeps a context's clip rectangle for one scope.
class FWClipRectSaver {
public:
    explicit FWClipRectSaver(FWDrawContext* context)
        : fContext(context), fSaved(context->GetClipRect()) {}
    ~FWClipRectSaver() { fContext->SetClipRect(&fSaved); }

    // A copy would restore the clip a second time.
    FWClipRectSaver(const FWClipRectSaver&) = delete;
    FWClipRectSaver& operator=(const FWClipRectSaver&) = delete;

private:
    FWDrawContext* fContext;
    FWRect fSaved;
};

#endif
