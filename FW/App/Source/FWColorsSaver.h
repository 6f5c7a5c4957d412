#ifndef FWCOLORSSAVER_H
#define FWCOLORSSAVER_H

#include "FWDrawContext.h"

// Keeps both colours of a context for one scope; the foreground goes back first.
class FWColorsSaver {
public:
    explicit FWColorsSaver(FWDrawContext* context)
        : fContext(context), fFore(context->GetForeColor()), fBack(context->GetBackColor()) {}
    ~FWColorsSaver()
    {
        fContext->SetForeColor(fFore);
        fContext->SetBackColor(fBack);
    }

    FWColorsSaver(const FWColorsSaver&) = delete;
    FWColorsSaver& operator=(const FWColorsSaver&) = delete;

private:
    FWDrawContext* fContext;
    FWColor fFore;
    FWColor fBack;
};

#endif
