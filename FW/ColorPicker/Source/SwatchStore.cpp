/*
 * Builds, loads and saves the one swatch list that the whole program shares. LoadOrCreateSwatches
 * takes a path, such as SwatchPreferencePath gives, and fills the list from that file or from
 * AppendBuiltInSwatches; SaveProgramSwatches writes it back. A path that failed to read is
 * remembered in two statics, which the save checks before it writes. The state is plain globals
 * without a lock.
 */
#include "SwatchStore.h"

#include "ColorModels.h"
#include "FWDynamicString.h"
#include "FWException.h"
#include "FWFilePath.h"
#include "FWString.h"
#include "Swatch.h"
#include "SwatchFiles.h"
#include "Win32_FWUtils.h"

namespace {

CSwatchList gSwatches;
FWStr<31> gCurrentName;
uint32_t gCreator = 0;
// The path of a preference file that did not read whole: it is never written over.
FWFilePath gUnreadable;
bool gHaveUnreadable = false;

Swatch* NewSwatch(const char* name)
{
    return new Swatch(256, name);
}

void Put(Swatch* swatch, int32_t index, int r, int g, int b)
{
    RGBTriple& c = swatch->ColorAt(index);
    c.red = static_cast<uint8_t>(r);
    c.green = static_cast<uint8_t>(g);
    c.blue = static_cast<uint8_t>(b);
}

void Fail(FWString* failure, const char* text)
{
    if (failure)
        failure->Set(text ? text : "");
}

} // namespace

CSwatchList& ProgramSwatches() { return gSwatches; }
FWStr<31>& CurrentSwatchName() { return gCurrentName; }
void SetSwatchFileCreator(uint32_t creator) { gCreator = creator; }
uint32_t SwatchFileCreator() { return gCreator; }

void AppendBuiltInSwatches(CSwatchList& list)
{
    Swatch* system = NewSwatch("System");
    int32_t i = 0;
    for (int r = 5; r >= 0; --r)
        for (int g = 5; g >= 0; --g)
            for (int b = 5; b >= 0; --b)
                if (r || g || b)
                    Put(system, i++, 51 * r, 51 * g, 51 * b);
    // The cube above gave 215 entries, its 216 colours less black. These ramps of red, green, blue
    // and grey add 4 times 10, so i ends at 255, the last slot, for black.
    for (int channel = 0; channel < 4; ++channel)
        for (int k = 15; k >= 1; --k) {
            // Multiples of 3 are in the cube already: k = 3 gives 17 * 3 = 51, one of its steps.
            if (k % 3 == 0)
                continue;
            const int v = 17 * k;
            Put(system, i++, channel == 0 || channel == 3 ? v : 0, channel == 1 || channel == 3 ? v : 0,
                channel == 2 || channel == 3 ? v : 0);
        }
    Put(system, i, 0, 0, 0);
    list.Append(system);

    // Red rises, then green, then blue, by 3 a step: entry 85 is (255, 0, 0), 86 is (255, 3, 0),
    // 170 is (255, 255, 0) and 255 is white.
    Swatch* body = NewSwatch("Black Body");
    for (i = 0; i < 256; ++i) {
        if (i < 86)
            Put(body, i, 3 * i, 0, 0);
        else if (i <= 170)
            Put(body, i, 255, 3 * (i - 85), 0);
        else
            Put(body, i, 255, 255, 3 * (i - 170));
    }
    list.Append(body);

    Swatch* grey = NewSwatch("Gray Scale");
    for (i = 0; i < 256; ++i)
        Put(grey, i, i, i, i);
    list.Append(grey);

    Swatch* spectrum = NewSwatch("Spectrum");
    Swatch* metals = NewSwatch("Metals");
    for (i = 0; i < 256; ++i) {
        uint8_t r, g, b;
        HSVToRGBByte(static_cast<uint8_t>(i * 210 / 255), 255, 255, r, g, b);
        Put(spectrum, i, r, g, b);
        // Saturation falls from 180 to 53 while value rises from 76 to 179 + 76 = 255, just within
        // a byte.
        HSVToRGBByte(150, static_cast<uint8_t>(180 - i * 127 / 255), static_cast<uint8_t>(i * 179 / 255 + 76), r, g, b);
        Put(metals, i, r, g, b);
    }
    list.Append(spectrum);
    list.Append(metals);
}

void SwatchPreferencePath(const FWFilePath& folder, FWFilePath& path)
{
    if (folder.Length() > 0) {
        path = folder;
    } else {
        FWDynamicString standard;
        FWGetPreferencesFolderPath(standard);
        path.Set(standard.CStr());
    }
    // With no folder the path stays empty, which load and save take as "no file"; the bare name
    // would be a relative path.
    if (path.Length() > 0)
        path.Append("Color Swatches");
}

bool LoadOrCreateSwatches(const FWFilePath& path, FWString* failure)
{
    if (gSwatches.Count() > 0)
        return true;
    bool read = true;
    if (path.Length() > 0 && path.Exists()) {
        try {
            ReadSwatchList(path, gSwatches);
        } catch (const FWException& e) {
            gUnreadable = path;
            gHaveUnreadable = true;
            Fail(failure, e.GetMessage());
            read = false;
        }
    }
    if (gSwatches.Count() > 0)
        return true;
    AppendBuiltInSwatches(gSwatches);
    // Returning before the save keeps the built-ins from replacing the file that failed to read.
    if (!read)
        return false;
    return SaveProgramSwatches(path, failure);
}

bool SaveProgramSwatches(const FWFilePath& path, FWString* failure)
{
    if (path.Length() == 0 || (gHaveUnreadable && gUnreadable == path))
        return true;
    try {
        WriteSwatchList(path, gSwatches);
    } catch (const FWException& e) {
        Fail(failure, e.GetMessage());
        return false;
    }
    return true;
}

void ResetProgramSwatches()
{
    gSwatches.Clear();
    gCurrentName.Set("");
    gHaveUnreadable = false;
    gUnreadable.Set("");
}
