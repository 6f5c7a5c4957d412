#ifndef FWBACKGROUNDIMAGE_H
#define FWBACKGROUNDIMAGE_H

class DiskImage;

// The process-wide background picture of the framework's windows, or null. Setting one
// deletes the picture kept before.
DiskImage* FWGetBackgroundImage();
void FWSetBackgroundImage(DiskImage* image);

#endif
