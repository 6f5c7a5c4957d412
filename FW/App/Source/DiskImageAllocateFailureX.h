#ifndef DISKIMAGEALLOCATEFAILUREX_H
#define DISKIMAGEALLOCATEFAILUREX_H

// Thrown by the loading constructor of DiskImage when the image cannot be had: the
// resource is missing or its data is damaged. It carries no text; GetDiskImage turns it
// into a null image.
class DiskImageAllocateFailureX {
public:
    virtual ~DiskImageAllocateFailureX() = default;
};

#endif
