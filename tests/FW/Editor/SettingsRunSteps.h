#ifndef SETTINGSRUNSTEPS_H
#define SETTINGSRUNSTEPS_H

// A whole run's steps as a user takes them: the field emptied and focused, the keys posted
// to the dialog as the system posts them, and once the field shows them (the keys went
// through the modal loop), whatever else the test sets and a click on OK.

#include "SettingsDialogTestSupport.h"

#include <functional>
#include <string>

namespace SettingsTest {

inline RunDriver::Step TypeThenOK(PostedClicks& clicks, int32_t field, const std::string& keys,
                                  std::function<void(FWModalDialog&)> before = nullptr)
{
    return [&clicks, field, keys, before](FWModalDialog& dialog, int32_t pass) {
        if (pass == 0) {
            SetField(dialog, field, "");
            dialog.ViewMngr().SetFocus(dialog.ViewMngr().FindViewByID(field));
            PostKeys(dialog, keys);
            return false;
        }
        if (FieldText(dialog, field) != keys)
            return false;
        if (before)
            before(dialog);
        clicks.ClickOn<OKButton>(dialog);
        return true;
    };
}

}  // namespace SettingsTest

#endif
