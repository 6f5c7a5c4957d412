/*
 * Passes each transfer straight to the base class, so the position and the file agree without any
 * flushing.
 */
#include "Strm_FileStreamNoBuf.h"

namespace Quarrix {

Strm_FileStreamNoBuf::Strm_FileStreamNoBuf(const FS_Locator& locator, int32_t mode)
    : Strm_FileStreamImp(locator, mode)
{
}

void Strm_FileStreamNoBuf::Read(void* buffer, uint32_t count)
{
    DirectRead(buffer, count);
}

void Strm_FileStreamNoBuf::Write(const void* buffer, uint32_t count)
{
    DirectWrite(buffer, count);
}

void Strm_FileStreamNoBuf::SetPosition(uint32_t position)
{
    DirectSetPosition(position);
}

uint32_t Strm_FileStreamNoBuf::GetPosition()
{
    return fPosition;
}

uint32_t Strm_FileStreamNoBuf::GetSize()
{
    return DirectGetSize();
}

// Nothing ever waits in memory, so there is nothing to write out.
void Strm_FileStreamNoBuf::Flush()
{
}

uint32_t Strm_FileStreamNoBuf::GetBufferSize()
{
    // Zero stands for having no buffer; setting a size is ignored and leaves this answer
    // unchanged.
    return 0;
}

void Strm_FileStreamNoBuf::SetBufferSize(uint32_t)
{
}

} // namespace Quarrix
