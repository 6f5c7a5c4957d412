/*
 * Reads a context's font on construction and sets it back on destruction, exceptions included, so
 * the context must outlive the saver.
 */
#ifndef FWFONTSAVER_H
#define FWFONTSAVER_H

#include "FWDrawContext.h"

// Keeps a context's font for one scope.
class FWFontSaver {
public:
    explicit FWFontSaver(FWDrawContext* context) : fContext(context), fSaved(context->GetFont()) {}
    ~FWFontSaver() { fContext->SetFont(fSaved); }

    FWFontSaver(const FWFontSaver&) = delete;
    FWFontSaver& operator=(const FWFontSaver&) = delete;

private:
    FWDrawContext* fContext;
    FWFont fSaved;
};

#endif
