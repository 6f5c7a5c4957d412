/*
 * Implements the hidden root of a window's view tree, which passes each new rectangle on as a
 * resize notice to the views under it.
 */
#include "ParentWindow.h"

#include "FWViewMngr.h"
#include "PreorderTraversal.h"

namespace {

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("Window");
    return name;
}

}  // namespace

ParentWindow::ParentWindow()
{
    // Hidden until its window is shown.
    FWView::SetVisible(false);
}

ParentWindow::~ParentWindow() = default;

void ParentWindow::SetRect(const FWRect& rect)
{
    // The rectangle is stored before the walk, so a view that asks the root for its size inside
    // WindowResized gets the new one.
    FWView::SetRect(rect);
    PreorderTraversal<FWView> walk(this, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        view->WindowResized();
}

void ParentWindow::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (file)
        std::fprintf(file, "\t\tviewArray[%d] = window->ViewMngr().GetViewTree();\n", static_cast<int>(index));
}

void ParentWindow::ClassName(FWStr<255>* name) const { name->Set("ParentWindow"); }

const FWString& ParentWindow::Name() const { return DisplayName(); }

DiskImage* ParentWindow::Icon() const { return FWViewMngr::SharedImage(2014); }
