#ifndef FWFORECOLORSAVER_H
#define FWFORECOLORSAVER_H

#include "FWDrawContext.h"

// Keeps a context's foreground colour for one scope; the two-argument form also sets a
// new one. Nested savers restore in reverse order.
class FWForeColorSaver {
public:
    explicit FWForeColorSaver(FWDrawContext* context)
        : fContext(context), fSaved(context->GetForeColor()) {}
    FWForeColorSaver(FWDrawContext* context, const FWColor& color)
        : fContext(context), fSaved(context->SetForeColor(color)) {}
    ~FWForeColorSaver() { fContext->SetForeColor(fSaved); }

    FWForeColorSaver(const FWForeColorSaver&) = delete;
    FWForeColorSaver& operator=(const FWForeColorSaver&) = delete;

private:
    FWDrawContext* fContext;
    FWColor fSaved;
};

#endif
