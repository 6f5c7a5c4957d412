#ifndef FWGROUPCONTROL_H
#define FWGROUPCONTROL_H

#include "FWView.h"

// The plain container view: it holds child views and adds nothing else.
class FWGroupControl : public FWView {
public:
    FWGroupControl() = default;
    ~FWGroupControl() override;

    bool IsContainer() const override;
    bool IsBranching() const override;
};

#endif
