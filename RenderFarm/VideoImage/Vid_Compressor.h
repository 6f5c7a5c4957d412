#ifndef VID_COMPRESSOR_H
#define VID_COMPRESSOR_H

// The settings of one kind of output, one object per kind for the program's life.
class Vid_Compressor {
public:
    virtual ~Vid_Compressor();

    // 1000.
    virtual int GetVersion();
    virtual void SetDefaults() = 0;
    // Lets the user change the settings; false when nothing changed.
    virtual bool EditSettings(bool stillImage) = 0;
    virtual void SetFrameDuration(double seconds) = 0;

protected:
    Vid_Compressor() = default;
    Vid_Compressor(const Vid_Compressor&) = delete;
    Vid_Compressor& operator=(const Vid_Compressor&) = delete;
};

#endif
