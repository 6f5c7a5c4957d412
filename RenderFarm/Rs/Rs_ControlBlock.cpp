/*
 * Moves flags, numbers and texts between a controller and a renderer through one record in shared
 * memory. Single flags go through SetFlag and GetFlag, which are told by a member pointer which
 * byte to touch; operations on several fields take the lock once and write the record directly.
 * Each attach method writes its own side's version before it checks the partner's, so the side
 * that attaches second finds a mismatch while the first one's flag is still set.
 */
#include "Rs_ControlBlock.h"

#include "Rs_ExceptionX.h"
#include "Rs_SlavePrefs.h"

#include "Comm_SharedMemLock.h"

#include <cstring>

namespace {

// Copies only the length byte and the characters it counts, so the tail of an older, longer text
// stays behind the new one. A length byte is at most 255, so prefix and text always fit the 256
// bytes.
void CopyText(uint8_t (&field)[256], const uint8_t* text)
{
    const uint8_t length = text ? text[0] : 0;
    field[0] = length;
    if (length > 0)
        std::memcpy(field + 1, text + 1, length);
}

// The length byte ends the text, not a terminator: stale bytes behind it are never read, and 0
// gives an empty string.
void ReadText(const uint8_t (&field)[256], std::string& text)
{
    text.assign(reinterpret_cast<const char*>(field + 1), field[0]);
}

} // namespace

Rs_ControlBlock::Rs_ControlBlock() : Rs_ControlBlock(Rs_ReadSlavePort())
{
}

// Port 1616, for example, opens the block with id 1616 + 13159 = 14775.
Rs_ControlBlock::Rs_ControlBlock(uint16_t slavePort)
    : Comm_SharedMem(kRecordSize, IdForPort(slavePort))
{
}

// Takes no lock itself, so callers hold one for as long as they use the reference.
Rs_ControlRecord& Rs_ControlBlock::Record()
{
    return *reinterpret_cast<Rs_ControlRecord*>(Data());
}

void Rs_ControlBlock::SetFlag(uint8_t Rs_ControlRecord::*field, bool value)
{
    Comm_SharedMemLock lock(*this);
    Record().*field = value ? 1 : 0;
}

bool Rs_ControlBlock::GetFlag(uint8_t Rs_ControlRecord::*field)
{
    Comm_SharedMemLock lock(*this);
    return Record().*field != 0;
}

void Rs_ControlBlock::AttachController()
{
    Comm_SharedMemLock lock(*this);
    Rs_ControlRecord& record = Record();
    record.controllerVersion = kVersion;
    record.controllerAttached = 1;
    record.abortRequest = 0;
    record.renderRequest = 0;
    record.finished = 0;
    // The version counts only while the running flag is set; one left by a renderer that has since
    // cleared its flag is ignored.
    if (record.rendererRunning != 0 && record.rendererVersion != kVersion)
        throw Rs_ExceptionX();
}

void Rs_ControlBlock::AttachRenderer()
{
    Comm_SharedMemLock lock(*this);
    Rs_ControlRecord& record = Record();
    record.rendererVersion = kVersion;
    record.rendererRunning = 1;
    record.aborted = 0;
    record.progress[0] = record.progress[1] = record.progress[2] = 0;
    record.errorText[0] = 0;
    // The render and abort requests are left alone: a controller may place its request before it
    // starts the renderer, and clearing it here would lose the frame.
    record.finished = 0;
    if (record.controllerAttached != 0 && record.controllerVersion != kVersion)
        throw Rs_ExceptionX();
}

void Rs_ControlBlock::RequestRender()
{
    Comm_SharedMemLock lock(*this);
    Rs_ControlRecord& record = Record();
    record.finished = 0;
    record.abortRequest = 0;
    record.aborted = 0;
    record.errorText[0] = 0;
    record.renderRequest = 1;
}

void Rs_ControlBlock::SetControllerAttached(bool attached)
{
    SetFlag(&Rs_ControlRecord::controllerAttached, attached);
}

bool Rs_ControlBlock::IsControllerAttached()
{
    return GetFlag(&Rs_ControlRecord::controllerAttached);
}

void Rs_ControlBlock::SetPixlorRunning(bool running)
{
    SetFlag(&Rs_ControlRecord::rendererRunning, running);
}

bool Rs_ControlBlock::IsPixlorRunning()
{
    return GetFlag(&Rs_ControlRecord::rendererRunning);
}

void Rs_ControlBlock::SetRenderRequest(bool request)
{
    SetFlag(&Rs_ControlRecord::renderRequest, request);
}

bool Rs_ControlBlock::GetRenderRequest()
{
    return GetFlag(&Rs_ControlRecord::renderRequest);
}

void Rs_ControlBlock::SetFinished(bool finished)
{
    SetFlag(&Rs_ControlRecord::finished, finished);
}

bool Rs_ControlBlock::IsFinished()
{
    return GetFlag(&Rs_ControlRecord::finished);
}

void Rs_ControlBlock::SetAbortRequest(bool request)
{
    SetFlag(&Rs_ControlRecord::abortRequest, request);
}

bool Rs_ControlBlock::GetAbortRequest()
{
    return GetFlag(&Rs_ControlRecord::abortRequest);
}

void Rs_ControlBlock::SetAborted(bool aborted)
{
    SetFlag(&Rs_ControlRecord::aborted, aborted);
}

bool Rs_ControlBlock::WasAborted()
{
    return GetFlag(&Rs_ControlRecord::aborted);
}

void Rs_ControlBlock::SetProgress(int32_t value1, int32_t value2, int32_t value3,
                                  const uint8_t* errorText)
{
    Comm_SharedMemLock lock(*this);
    Rs_ControlRecord& record = Record();
    record.progress[0] = value1;
    record.progress[1] = value2;
    record.progress[2] = value3;
    // Written under the same lock as the numbers, so GetProgress returns a matching set. A null
    // text clears the error, which Rs_PollRenderer then no longer takes for a failure.
    CopyText(record.errorText, errorText);
}

void Rs_ControlBlock::GetProgress(int32_t& value1, int32_t& value2, int32_t& value3,
                                  std::string& errorText)
{
    Comm_SharedMemLock lock(*this);
    const Rs_ControlRecord& record = Record();
    value1 = record.progress[0];
    value2 = record.progress[1];
    value3 = record.progress[2];
    ReadText(record.errorText, errorText);
}

void Rs_ControlBlock::SetStatusText(const uint8_t* text)
{
    Comm_SharedMemLock lock(*this);
    CopyText(Record().statusText, text);
}

void Rs_ControlBlock::GetStatusText(std::string& text)
{
    Comm_SharedMemLock lock(*this);
    ReadText(Record().statusText, text);
}
