#ifndef VIDEOSCAPEPALETTE_H
#define VIDEOSCAPEPALETTE_H

#include <cstdint>

// The sixteen colours of the format, as colour words (255, red, green, blue), shared by the
// reader and the writer.
extern const uint32_t kVideoScapePalette[16];

// The palette entry nearest to a colour word by the distance of red, green and blue; of
// equally near entries the first.
int32_t NearestVideoScapeColour(uint32_t colour);

#endif
