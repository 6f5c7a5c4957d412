#ifndef TRANSLATIONSESSION_H
#define TRANSLATIONSESSION_H

// What the converter application sets up before it translates anything, for the length of
// one test: a translation state with its defaults, one input and one output buffer, a
// recording sink for progress and messages, and clear abort and quiet flags. Everything is
// undone at the end, so tests do not see each other's state.

#include "RecordingProgressSink.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "TranslationProgress.h"
#include "Translation.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

class TranslationSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearAborted();
        SetQuiet(false);
        previousSink = AttachProgressSink(&sink);
        ASSERT_TRUE(InitTranslation(&state, false));
        InitInputBuffers();
        InitOutputBuffers();
        ResetModelVariables();
    }

    void TearDown() override
    {
        ClearAborted();
        FreeModelMemory();
        ResizeInputPool(0);
        ResizeOutputPool(0);
        FreeTranslation(&state);
        AttachProgressSink(previousSink);
        SetQuiet(false);
        ClearAborted();
    }

    TranslationState* state = nullptr;
    RecordingProgressSink sink;
    ProgressSink* previousSink = nullptr;
};

#endif
