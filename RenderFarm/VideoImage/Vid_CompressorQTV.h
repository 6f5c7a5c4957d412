#ifndef VID_COMPRESSORQTV_H
#define VID_COMPRESSORQTV_H

#include "Vid_Compressor.h"

#include <cstdint>

struct SCSpatialSettings;
struct SCTemporalSettings;
struct SCDataRateSettings;

// The movie writer's compression settings, kept as the standard compression's three records
// take them: 'sptl' {codec type, any codec, depth, spatial quality}, 'tprl' {temporal
// quality, frame rate, key frame rate}, 'drat' {data rate, frame duration, minimum spatial
// and temporal quality}.
class Vid_CompressorQTV : public Vid_Compressor {
public:
    // The defaults.
    Vid_CompressorQTV();

    // Key frame rate 0, data rate 0, 30 frames a second (16.16), frame duration 33 ms,
    // depth 24, 'rle ', spatial quality 1024 (lossless), minimum spatial 256, temporal 0,
    // minimum temporal 256.
    void SetDefaults() override;
    // The standard compression dialog, tried on the application's picture 128; false when
    // it was cancelled or failed. A spatial quality of 0 comes back as 1, 1024 as 1023.
    bool EditSettings(bool stillImage) override;
    // Frame rate 1 / seconds and frame duration in milliseconds, as the standard compression
    // takes them; nothing for 0.
    void SetFrameDuration(double seconds) override;

    // The ten movie settings, in the order a job's settings are applied.
    void SetCodecType(uint32_t codec) { fCodecType = codec; }
    void SetDepth(int32_t depth) { fDepth = depth; }
    void SetSpatialQuality(int32_t quality) { fSpatialQuality = quality; }
    void SetTemporalQuality(int32_t quality) { fTemporalQuality = quality; }
    void SetFrameRate(int32_t fixedRate) { fFrameRate = fixedRate; }
    void SetKeyFrameRate(int32_t rate) { fKeyFrameRate = rate; }
    void SetDataRate(int32_t rate) { fDataRate = rate; }
    void SetFrameDurationValue(int32_t milliseconds) { fFrameDuration = milliseconds; }
    void SetMinSpatialQuality(int32_t quality) { fMinSpatialQuality = quality; }
    void SetMinTemporalQuality(int32_t quality) { fMinTemporalQuality = quality; }

    uint32_t GetCodecType() const { return fCodecType; }
    int32_t GetDepth() const { return fDepth; }
    int32_t GetSpatialQuality() const { return fSpatialQuality; }
    int32_t GetTemporalQuality() const { return fTemporalQuality; }
    int32_t GetFrameRate() const { return fFrameRate; }
    int32_t GetKeyFrameRate() const { return fKeyFrameRate; }
    int32_t GetDataRate() const { return fDataRate; }
    int32_t GetFrameDurationValue() const { return fFrameDuration; }
    int32_t GetMinSpatialQuality() const { return fMinSpatialQuality; }
    int32_t GetMinTemporalQuality() const { return fMinTemporalQuality; }

    void GetSpatial(SCSpatialSettings& settings) const;
    void GetTemporal(SCTemporalSettings& settings) const;
    void GetDataRateSettings(SCDataRateSettings& settings) const;
    void SetSpatial(const SCSpatialSettings& settings);
    void SetTemporal(const SCTemporalSettings& settings);
    void SetDataRateSettings(const SCDataRateSettings& settings);

    // The one compressor of the movie engine, made with its defaults on the first call; null
    // until then from ExistingInstance.
    static Vid_CompressorQTV& Instance();
    static Vid_CompressorQTV* ExistingInstance();

private:
    uint32_t fCodecType;
    int32_t fDepth;
    int32_t fSpatialQuality;
    int32_t fTemporalQuality;
    int32_t fFrameRate;
    int32_t fKeyFrameRate;
    int32_t fDataRate;
    int32_t fFrameDuration;
    int32_t fMinSpatialQuality;
    int32_t fMinTemporalQuality;
};

#endif
