#ifndef PROGRESSSINK_H
#define PROGRESSSINK_H

#include <cstdint>

// Where the translation code's progress and messages go: the converter application's
// status dialog and message box, or a tool's or a test's stand-in. Texts are zero-terminated
// and shown as they stand (no format directives).
//
// Progress items nest: a pass that shows an item of its own while a reader's item stands
// (the vertex normals of the post-processing) begins it, and ends it before the reader goes
// on. The item begun last is the current one; values and changes go to it.
class ProgressSink {
public:
    virtual ~ProgressSink();

    // A new item joins the status dialog and becomes the current one.
    virtual void BeginItem(const char* title, const char* unit, int32_t minimum,
                           int32_t maximum) = 0;
    // The current item is retitled in place for a second phase; its value becomes 1.
    virtual void ChangeItem(const char* title, const char* unit, int32_t minimum,
                            int32_t maximum) = 0;
    // The current item shows the value; the dialog is laid out again.
    virtual void SetValue(int32_t value) = 0;
    // The dialog is laid out, shown and brought to the front with the keyboard focus.
    virtual void Refresh() = 0;
    // The current item is removed and destroyed and the one begun before it is current
    // again; the dialog is laid out again, or hidden when no item is left.
    virtual void EndItem() = 0;

    // A modal message box with the single default button; returns once it is dismissed.
    virtual void ShowMessage(const char* text) = 0;
};

#endif
