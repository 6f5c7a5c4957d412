#ifndef WINTCLASSWORDS_H
#define WINTCLASSWORDS_H

#include "WintViewDescription.h"

#include <cstdint>
#include <string>

class FWView;
class FWWindow;

// The words of the framework's view classes in a window description: each class's own
// settings (labels, captions, counts, styles, icon ids), which building a view applies
// through the class's Init and setters, as a program's code does.
//
//     view PushButton  { rect 10 10 90 30  label "Apply"  icon 131  style 1  toggle
//                        align 1  icon-position 2  bold }
//     view OKButton    { rect 200 90 0 0  label "Done" }        # also CancelButton
//     view CheckBox    { at 10 40  label "Wrap"  state 0  links 1020 1021  invert-links
//                        shadowed }
//     view RadioButtonSet { at 10 60  buttons "One" "Two"  selected 1 }   # or: count 3
//     view StaticText  { rect 10 10 200 40  text "Hello"  mode 2 }
//     view Group       { rect 10 10 200 120  caption "Size"  position 1  style 2
//                        view BranchItem { view CheckBox { ... } } }
//     view PictureBox  { at 10 10  image 140  type "argb" }
//     view Scroller    { rect 300 10 312 110  range 20 50  value 3 }
//     view Divider     { rect 10 50 200 52 }
//     view TabControl  { rect 0 0 300 200  tabs "One" "Two"  side-tabs  current 1
//                        view BranchItem { ... }  view BranchItem { ... } }
//
// The views inside a Group or a TabControl are its pages, BranchItems, filled in order:
// a TabControl has one page per tab, a Group as many as it is given.
namespace WintClassWords {

// What may follow a word: nothing (a flag), numbers in a range, or texts of a length.
struct Word {
    const char* word;
    int32_t numbers;       // how many numbers; -1: one or more
    int32_t texts;         // how many texts; -1: one or more
    int64_t lowest;
    int64_t highest;
    int32_t longestText;   // bytes
};

// The word of that class, or null.
const Word* Find(const std::string& className, const std::string& word);

// Builds a view of the class in the window the way a program does: its Init with what
// the description gives, then its setters. False, with the sentence, when the
// description asks for what the class cannot do. rectTaken says that the view's Init took
// the description's rectangle.
bool Build(FWView* view, FWWindow& window, const WintViewDescription& description, bool& rectTaken,
           std::string& error, int32_t& errorLine);

// After the views inside it are built: the settings that name one of them (a current
// page).
bool Finish(FWView* view, const WintViewDescription& description, std::string& error, int32_t& errorLine);

// Whether the class keeps its children as pages.
bool HasPages(const std::string& className);

}  // namespace WintClassWords

#endif
