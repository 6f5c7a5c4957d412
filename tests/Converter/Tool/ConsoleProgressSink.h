#ifndef CONSOLEPROGRESSSINK_H
#define CONSOLEPROGRESSSINK_H

#include "ProgressSink.h"

#include <cstdio>

// The status dialog of a program without windows: messages become lines "message: <text>"
// on a stream; progress is shown only when asked for, as lines "progress: ...".
class ConsoleProgressSink : public ProgressSink {
public:
    ConsoleProgressSink(std::FILE* stream, bool showProgress);

    void BeginItem(const char* title, const char* unit, int32_t minimum,
                   int32_t maximum) override;
    void ChangeItem(const char* title, const char* unit, int32_t minimum,
                    int32_t maximum) override;
    void SetValue(int32_t value) override;
    void Refresh() override;
    void EndItem() override;
    void ShowMessage(const char* text) override;

    int MessageCount() const { return fMessages; }

private:
    std::FILE* fStream;
    bool fShowProgress;
    int fMessages;
};

#endif
