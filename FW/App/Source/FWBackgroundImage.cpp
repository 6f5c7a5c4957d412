/*
 * Holds the one picture of the process; setting the same pointer again leaves it undeleted and
 * usable.
 */
#include "FWBackgroundImage.h"

#include "DiskImage.h"

namespace {

DiskImage* gBackgroundImage = nullptr;

}  // namespace

DiskImage* FWGetBackgroundImage() { return gBackgroundImage; }

void FWSetBackgroundImage(DiskImage* image)
{
    if (image == gBackgroundImage)
        return;
    delete gBackgroundImage;
    gBackgroundImage = image;
}
