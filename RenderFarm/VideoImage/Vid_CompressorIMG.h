#ifndef VID_COMPRESSORIMG_H
#define VID_COMPRESSORIMG_H

#include "Vid_Compressor.h"

// The suite's image files have one setting, whether to compress, and no dialog for it.
class Vid_CompressorIMG : public Vid_Compressor {
public:
    // The defaults: compress.
    Vid_CompressorIMG();

    void SetDefaults() override;
    bool EditSettings(bool stillImage) override;
    void SetFrameDuration(double seconds) override;

    bool GetCompress() const { return fCompress; }

private:
    bool fCompress;
};

#endif
