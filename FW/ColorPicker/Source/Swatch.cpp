/*
 * Keeps a swatch's colour count in range and runs the list that owns swatches made with new. A
 * lookup that misses answers null or -1, and the removers do nothing when handed either, so one
 * can feed the other without a check. A swatch taken out belongs to the caller again, while Clear
 * and the destructor delete what is left.
 */
#include "Swatch.h"

#include <cstring>

Swatch::Swatch(int16_t count, const char* name)
{
    SetName(name);
    SetCount(count);
}

void Swatch::SetCount(int32_t count)
{
    if (count < 0)
        count = 0;
    if (count > kMaxColors)
        count = kMaxColors;
    fColors.resize(static_cast<size_t>(count));
}

CSwatchList::~CSwatchList() { Clear(); }

void CSwatchList::Clear()
{
    for (Swatch* swatch : fSwatches)
        delete swatch;
    fSwatches.clear();
}

Swatch* CSwatchList::At(int32_t index) const
{
    return index >= 0 && index < Count() ? fSwatches[static_cast<size_t>(index)] : nullptr;
}

Swatch* CSwatchList::FindByName(const FWString& name) const
{
    for (Swatch* swatch : fSwatches)
        if (std::strcmp(swatch->Name().CStr(), name.CStr()) == 0)
            return swatch;
    return nullptr;
}

int32_t CSwatchList::IndexOf(const Swatch* swatch) const
{
    for (size_t i = 0; i < fSwatches.size(); ++i)
        if (fSwatches[i] == swatch)
            return static_cast<int32_t>(i);
    return -1;
}

void CSwatchList::Append(Swatch* swatch)
{
    if (swatch)
        fSwatches.push_back(swatch);
}

void CSwatchList::Remove(Swatch* swatch) { RemoveAt(IndexOf(swatch)); }
void CSwatchList::RemoveByName(const FWString& name) { Remove(FindByName(name)); }

void CSwatchList::RemoveAt(int32_t index)
{
    if (index >= 0 && index < Count())
        fSwatches.erase(fSwatches.begin() + index);
}

void CSwatchList::TakeAll(CSwatchList& other)
{
    fSwatches.insert(fSwatches.end(), other.fSwatches.begin(), other.fSwatches.end());
    // Both lists hold the same pointers until this line; without it each destructor would delete
    // the same swatches.
    other.fSwatches.clear();
}
