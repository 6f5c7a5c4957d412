#ifndef WIN32_IMAGEBUFFER_H
#define WIN32_IMAGEBUFFER_H

#include <cstdint>

// The native bitmap behind an image buffer: a top-down device-independent bitmap section
// whose memory holds the pixels. Depth 8 gets the grey palette (entry i is grey 255 - i),
// depth 1 the palette black, white.
class Win32_ImageBuffer {
public:
    Win32_ImageBuffer() : fBitmap(nullptr), fPixels(nullptr), fRowBytes(0) {}
    ~Win32_ImageBuffer();

    Win32_ImageBuffer(const Win32_ImageBuffer&) = delete;
    Win32_ImageBuffer& operator=(const Win32_ImageBuffer&) = delete;

    // Replaces any bitmap by a new one; answers false (and holds none) when the size or
    // depth is not one the system takes, or the system refuses the bitmap.
    bool Create(int32_t width, int32_t height, int32_t depth);
    void Dispose();

    bool HasBitmap() const { return fBitmap != nullptr; }
    // The HBITMAP.
    void* GetHandle() const { return fBitmap; }
    uint8_t* GetPixels() const { return fPixels; }
    // The distance between two rows as the system laid them out.
    int32_t GetRowBytes() const { return fRowBytes; }

private:
    void* fBitmap;
    uint8_t* fPixels;
    int32_t fRowBytes;
};

#endif
