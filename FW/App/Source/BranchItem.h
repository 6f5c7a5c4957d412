#ifndef BRANCHITEM_H
#define BRANCHITEM_H

#include "FWGroupControl.h"

// One branch (page) of an FWBranchingControl: a container of the views shown while the
// branch is current. It takes no hits of its own, so a click on an empty part of a page
// goes to the control that holds it. Factory and class name "BranchItem", display name
// "Branch", palette image 'argb' 2015.
class BranchItem : public FWGroupControl {
public:
    BranchItem() = default;
    ~BranchItem() override;

    bool AcceptsHits() const override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void ClassName(FWStr<255>* name) const override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;
};

#endif
