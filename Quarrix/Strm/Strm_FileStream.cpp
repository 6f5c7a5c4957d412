/*
 * Chooses the buffered or the unbuffered implementation once, at construction, and passes
 * transfers, positioning, size queries and flushes on to it. The file is open as soon as the
 * constructor returns.
 */
#include "Strm_FileStream.h"

#include "Strm_FileStreamBuf.h"
#include "Strm_FileStreamNoBuf.h"

namespace Quarrix {

namespace {

std::unique_ptr<Strm_FileStreamImp> MakeImp(const FS_Locator& locator, int32_t mode,
                                            bool buffered)
{
    if (buffered)
        return std::make_unique<Strm_FileStreamBuf>(locator, mode);
    return std::make_unique<Strm_FileStreamNoBuf>(locator, mode);
}

} // namespace

Strm_FileStream::Strm_FileStream(const FS_Locator& locator, int32_t mode, bool buffered)
    : fImp(MakeImp(locator, mode, buffered))
{
}

// Defined here because deleting the implementation needs its complete type, which the header only
// declares.
Strm_FileStream::~Strm_FileStream() = default;

void Strm_FileStream::Read(void* buffer, uint32_t count)
{
    fImp->Read(buffer, count);
}

void Strm_FileStream::Write(const void* buffer, uint32_t count)
{
    fImp->Write(buffer, count);
}

void Strm_FileStream::SetPosition(uint32_t position)
{
    fImp->SetPosition(position);
}

uint32_t Strm_FileStream::GetPosition()
{
    return fImp->GetPosition();
}

uint32_t Strm_FileStream::GetSize()
{
    return fImp->GetSize();
}

void Strm_FileStream::Reserve(uint32_t)
{
}

void Strm_FileStream::Flush()
{
    fImp->Flush();
}

} // namespace Quarrix
