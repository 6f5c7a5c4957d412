#ifndef GROUPRECORDIO_H
#define GROUPRECORDIO_H

#include <cstdint>

#include "GroupAttributes.h"
#include "GroupInformation.h"
#include "ModelMatrix.h"

// The group records as the suite's own model format stores them: 'GINF' (858 bytes) and
// 'GATR' (120 bytes), packed and big-endian, with matrices as 96-bit extended numbers. All
// reading goes through the current input buffer and all writing through the current output
// buffer, so after an abort the writers write nothing and the readers deliver zeros.
//
// The readers take chunks of any size, so that older and newer records load: fields are
// read in order while they fit whole, the first that does not fit and all after it keep
// their values, and whatever is left of the chunk is skipped.

constexpr uint32_t kGroupInformationChunkID = 0x47494E46;  // 'GINF'
constexpr uint32_t kGroupAttributesChunkID = 0x47415452;   // 'GATR'
constexpr int32_t kGroupInformationChunkSize = 858;
constexpr int32_t kGroupAttributesChunkSize = 120;

// A name longer than its 31 characters is cut to 31, so that nothing reads past the
// 32-byte field.
void ReadGroupInformation(GroupInformation* information, int32_t chunkSize);
// The whole chunk: id, size and body.
void WriteGroupInformation(const GroupInformation* information);
// The memory-only values (values20to21) are neither read nor written.
void ReadGroupAttributes(GroupAttributes* attributes, int32_t chunkSize);
void WriteGroupAttributes(const GroupAttributes* attributes);

// Twelve bytes, most significant first: sign and exponent, two zero bytes, the 64-bit
// significand. Every double converts exactly; an infinity or NaN read becomes 0.0, as
// every number read from a model file does.
double ReadExtended96();
void WriteExtended96(double value);
// The sixteen elements in row order, 192 bytes.
void ReadMatrix96(ModelMatrix* matrix);
void WriteMatrix96(const ModelMatrix* matrix);

// Runs of big-endian 32-bit words, stored to or taken from consecutive 4-byte words in
// memory (integers or singles alike: the bits travel unchanged).
void ReadThreeLongsBE(void* values);
void ReadSixLongsBE(void* values);
void ReadNineLongsBE(void* values);
void WriteThreeLongsBE(const void* values);
void WriteSixLongsBE(const void* values);
void WriteNineLongsBE(const void* values);

// The nine singles of a coordinate's vertex basis.
void CopyVertexBasis(float target[9], const float source[9]);

#endif
