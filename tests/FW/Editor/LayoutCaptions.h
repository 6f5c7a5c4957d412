#ifndef LAYOUTCAPTIONS_H
#define LAYOUTCAPTIONS_H

// The texts a dialog's layout shows, in the order of its views: headings, the labels of
// fields and check boxes, the captions of radio buttons.

#include "CheckBox.h"
#include "EditText.h"
#include "FWWindow.h"
#include "PositionedLabel.h"
#include "PreorderTraversal.h"
#include "RadioButtonSet.h"
#include "StaticText.h"

#include <string>
#include <vector>

namespace SettingsTest {

inline std::vector<std::string> CaptionsOf(FWWindow& dialog)
{
    std::vector<std::string> captions;
    PreorderTraversal<FWView> walk(dialog.ViewMngr().GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        if (auto* text = dynamic_cast<StaticText*>(view))
            captions.push_back(text->GetText().CStr());
        else if (auto* field = dynamic_cast<EditText*>(view))
            captions.push_back(field->GetLabel().CStr());
        else if (auto* box = dynamic_cast<CheckBox*>(view))
            captions.push_back(box->GetLabel().CStr());
        else if (auto* set = dynamic_cast<RadioButtonSet*>(view))
            for (int32_t i = 0; set->HasCaptions() && i < set->GetCount(); ++i)
                captions.push_back(set->GetLabel(i).text.CStr());
    }
    return captions;
}

// Whether the wanted texts stand among the captions in that order (others may come between).
inline bool InOrder(const std::vector<std::string>& captions, const std::vector<std::string>& wanted)
{
    size_t at = 0;
    for (const std::string& caption : captions)
        if (at < wanted.size() && caption == wanted[at])
            ++at;
    return at == wanted.size();
}

}  // namespace SettingsTest

#endif
