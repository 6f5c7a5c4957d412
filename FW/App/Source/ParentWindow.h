#ifndef PARENTWINDOW_H
#define PARENTWINDOW_H

#include "FWGroupControl.h"

// The root of every window's view tree. It is created invisible; the window shows it
// when it is shown. Factory and class name "ParentWindow", display name "Window", palette
// image 'argb' 2014.
class ParentWindow : public FWGroupControl {
public:
    ParentWindow();
    ~ParentWindow() override;

    // Stores the rectangle, then tells every view of the tree, itself first, that the
    // window was resized.
    void SetRect(const FWRect& rect) override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void ClassName(FWStr<255>* name) const override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;
};

#endif
