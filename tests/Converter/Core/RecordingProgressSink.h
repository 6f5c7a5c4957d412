#ifndef RECORDINGPROGRESSSINK_H
#define RECORDINGPROGRESSSINK_H

// A progress sink that keeps what the translation code asked of the status dialog and the
// message box, one line per call, for tests to compare.

#include "ProgressSink.h"

#include <string>
#include <vector>

class RecordingProgressSink : public ProgressSink {
public:
    void BeginItem(const char* title, const char* unit, int32_t minimum,
                   int32_t maximum) override
    {
        calls.push_back("begin " + Item(title, unit, minimum, maximum));
    }
    void ChangeItem(const char* title, const char* unit, int32_t minimum,
                    int32_t maximum) override
    {
        calls.push_back("change " + Item(title, unit, minimum, maximum));
    }
    void SetValue(int32_t value) override { calls.push_back("value " + std::to_string(value)); }
    void Refresh() override { calls.push_back("refresh"); }
    void EndItem() override { calls.push_back("end"); }
    void ShowMessage(const char* text) override
    {
        messages.push_back(text);
        calls.push_back(std::string("message ") + text);
    }

    std::vector<std::string> calls;
    std::vector<std::string> messages;

private:
    static std::string Item(const char* title, const char* unit, int32_t minimum,
                            int32_t maximum)
    {
        return std::string(title) + "|" + unit + "|" + std::to_string(minimum) + "|" +
               std::to_string(maximum);
    }
};

#endif
