#ifndef FWBACKCOLORSAVER_H
#define FWBACKCOLORSAVER_H

#include "FWDrawContext.h"

// Sets a context's background colour for one scope and puts the previous one back.
class FWBackColorSaver {
public:
    FWBackColorSaver(FWDrawContext* context, const FWColor& color)
        : fContext(context), fSaved(context->SetBackColor(color)) {}
    ~FWBackColorSaver() { fContext->SetBackColor(fSaved); }

    FWBackColorSaver(const FWBackColorSaver&) = delete;
    FWBackColorSaver& operator=(const FWBackColorSaver&) = delete;

private:
    FWDrawContext* fContext;
    FWColor fSaved;
};

#endif
