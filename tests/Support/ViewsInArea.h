#ifndef VIEWSINAREA_H
#define VIEWSINAREA_H

// Whether every view of a window lies inside the window's view area, the part of its content
// that the title strip and the frame leave (FWWindow::GetViewArea): what a view has outside
// it is never seen. Answers a line for each view that reaches out, empty when none does.

#include "FWRect.h"
#include "FWStr.h"
#include "FWView.h"
#include "FWWindow.h"
#include "PreorderTraversal.h"

#include <string>
#include <vector>

inline std::vector<std::string> ViewsOutsideTheViewArea(FWWindow& window)
{
    FWRect area;
    window.GetViewArea(area);
    std::vector<std::string> outside;
    PreorderTraversal<FWView> walk(window.ViewMngr().GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        const FWRect r = view->WindowRect();
        if (r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
            continue;
        FWStr<255> name;
        view->ClassName(&name);
        outside.push_back(std::string(name.CStr()) + " " + std::to_string(view->GetID()) + " at " +
                          std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                          "," + std::to_string(r.bottom) + " outside 0,0," + std::to_string(area.right) + "," +
                          std::to_string(area.bottom));
    }
    return outside;
}

#endif
