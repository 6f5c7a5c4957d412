#ifndef SETTINGSPAYLOAD_H
#define SETTINGSPAYLOAD_H

#include <cstdint>

class FWStream;
struct TranslationState;

// The settings as the preferences file keeps them: 150 bytes, every value big-endian, field
// by field. Only settings travel; type codes, names, the model header and
// alwaysRecomputeNormals do not.
constexpr int32_t kSettingsPayloadSize = 150;

void EncodeSettingsPayload(const TranslationState& state, uint8_t payload[kSettingsPayloadSize]);
// Every flag byte becomes 0 or 1 and a memory size below kMinimumMemorySize is raised to it.
void DecodeSettingsPayload(const uint8_t payload[kSettingsPayloadSize], TranslationState& state);

void WriteSettingsPayload(FWStream& stream, const TranslationState& state);
// Reads all 150 bytes before it changes the record, so a stream that fails (its exception
// passes through) leaves the record as it was.
void ReadSettingsPayload(FWStream& stream, TranslationState& state);

#endif
