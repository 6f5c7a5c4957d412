#ifndef TRANSLATEDLG_H
#define TRANSLATEDLG_H

#include "FWModalDialog.h"

struct TranslationState;

// "Import Model settings": the translation options of the import, from and into the state.
// The pop-up of the import type opens at "detect" every time.
class TranslateDlg : public FWModalDialog {
public:
    static constexpr int16_t kInterfaceID = 1000;

    TranslateDlg(FWWindow* behind, TranslationState* state);
    ~TranslateDlg() override;

    // Stores every control; never refuses.
    bool Accept(FWView* view) override;

private:
    TranslationState* fState;
};

// The tolerance rule of the import settings: 0 asks for exact matching; any other value
// keeps exact matching off and welds at 1 / tolerance.
void ApplyWeldTolerance(TranslationState& state, double tolerance);

#endif
