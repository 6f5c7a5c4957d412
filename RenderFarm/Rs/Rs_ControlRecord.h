#ifndef RS_CONTROLRECORD_H
#define RS_CONTROLRECORD_H

#include <cstddef>
#include <cstdint>

// The record that a controller and the renderer share, in the machine's own byte order
// (both run on one machine). Flags are one byte, 0 false; texts are a length byte and up
// to 255 characters. The renderer was built against exactly this layout.
struct Rs_ControlRecord {
    uint8_t controllerVersion;   // 4 once a controller has attached
    uint8_t controllerAttached;
    uint8_t abortRequest;        // controller asks the renderer to stop
    uint8_t rendererVersion;     // 4 once the renderer has attached
    uint8_t rendererRunning;
    uint8_t statusText[256];
    uint8_t aborted;             // renderer stopped on an abort request
    uint8_t reserved1[2];
    int32_t progress[3];
    uint8_t errorText[256];      // empty: no error
    uint8_t renderRequest;       // render "Pixlor.ccn"
    uint8_t finished;            // the frame's output is written
    uint8_t reserved2[2];
};

static_assert(offsetof(Rs_ControlRecord, controllerVersion) == 0, "record layout");
static_assert(offsetof(Rs_ControlRecord, controllerAttached) == 1, "record layout");
static_assert(offsetof(Rs_ControlRecord, abortRequest) == 2, "record layout");
static_assert(offsetof(Rs_ControlRecord, rendererVersion) == 3, "record layout");
static_assert(offsetof(Rs_ControlRecord, rendererRunning) == 4, "record layout");
static_assert(offsetof(Rs_ControlRecord, statusText) == 5, "record layout");
static_assert(offsetof(Rs_ControlRecord, aborted) == 261, "record layout");
static_assert(offsetof(Rs_ControlRecord, progress) == 264, "record layout");
static_assert(offsetof(Rs_ControlRecord, errorText) == 276, "record layout");
static_assert(offsetof(Rs_ControlRecord, renderRequest) == 532, "record layout");
static_assert(offsetof(Rs_ControlRecord, finished) == 533, "record layout");
static_assert(sizeof(Rs_ControlRecord) == 536, "record layout");

#endif
