#ifndef SWATCH_H
#define SWATCH_H

#include "FWStr.h"

#include <cstdint>
#include <vector>

struct RGBTriple {
    uint8_t red = 0, green = 0, blue = 0;
};

// A named list of colours: at most 31 characters of name, at most 32767 colours.
class Swatch {
public:
    static constexpr int32_t kMaxColors = 32767;

    Swatch() = default;
    // count black colours.
    Swatch(int16_t count, const char* name);

    void SetName(const FWString& name) { fName.Set(name.CStr()); }
    void SetName(const char* name) { fName.Set(name ? name : ""); }
    void GetName(FWString& name) const { name.Set(fName.CStr()); }
    const FWStr<31>& Name() const { return fName; }
    int16_t Count() const { return static_cast<int16_t>(fColors.size()); }
    RGBTriple& ColorAt(int32_t index) { return fColors[static_cast<size_t>(index)]; }
    const RGBTriple& ColorAt(int32_t index) const { return fColors[static_cast<size_t>(index)]; }
    // New entries are black; a count outside 0..32767 is taken as the nearest end.
    void SetCount(int32_t count);

private:
    FWStr<31> fName;
    std::vector<RGBTriple> fColors;
};

// The program's swatches, owned, in the order they were added.
class CSwatchList {
public:
    CSwatchList() = default;
    virtual ~CSwatchList();
    CSwatchList(const CSwatchList&) = delete;
    CSwatchList& operator=(const CSwatchList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(fSwatches.size()); }
    Swatch* At(int32_t index) const;
    // Case counts.
    Swatch* FindByName(const FWString& name) const;
    int32_t IndexOf(const Swatch* swatch) const;
    void Append(Swatch* swatch);
    // These take the swatch out without deleting it.
    void Remove(Swatch* swatch);
    void RemoveByName(const FWString& name);
    void RemoveAt(int32_t index);
    // Moves every swatch of other to the end of this list.
    void TakeAll(CSwatchList& other);
    // Deletes every swatch.
    void Clear();

private:
    std::vector<Swatch*> fSwatches;
};

#endif
