#ifndef TRANSLATIONSESSION_H
#define TRANSLATIONSESSION_H

// What the converter application sets up before it translates anything, for the length of
// one test: a translation state with its defaults, one input and one output buffer, a
// recording sink for progress and messages, and clear abort and quiet flags. Everything is
// undone at the end, so tests do not see each other's state. The model memory's blocks come
// with their bytes set to a pattern at both ends, where the arena's two parts begin (a block
// kept from an earlier import holds that import's bytes): a step that read bytes it never
// wrote would show in the test's model.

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
        PatternModelBlocks(true);
    }

    void TearDown() override
    {
        ClearAborted();
        FreeModelMemory();
        PatternModelBlocks(false);
        ResizeInputPool(0);
        ResizeOutputPool(0);
        FreeTranslation(&state);
        AttachProgressSink(previousSink);
        SetQuiet(false);
        ClearAborted();
    }

    static void PatternModelBlocks(bool on)
    {
        SetModelBlockFill(on ? 0xA5 : -1, size_t(16) << 20);
    }

    TranslationState* state = nullptr;
    RecordingProgressSink sink;
    ProgressSink* previousSink = nullptr;
};

#endif
