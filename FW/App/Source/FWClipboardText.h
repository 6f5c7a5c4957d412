#ifndef FWCLIPBOARDTEXT_H
#define FWCLIPBOARDTEXT_H

#include "FWClipboardData.h"
#include "FWDynamicString.h"

// A text on the clipboard; edit fields put it there and take it from there. Exchanged
// with the Windows clipboard as CF_TEXT.
class FWClipboardText : public FWClipboardData {
public:
    explicit FWClipboardText(const FWString& text) : fText(text.CStr()) {}
    explicit FWClipboardText(const char* text) : fText(text) {}
    ~FWClipboardText() override = default;

    FWDynamicString fText;
};

#endif
