#ifndef MODELGROUPCHUNK_H
#define MODELGROUPCHUNK_H

#include <cstdint>

// Format-specific data of a group, kept in the model memory before the group's polygons.
// The data (size bytes) follows the record.
struct ModelGroupChunk {
    ModelGroupChunk* next;
    uint32_t id;  // four-character code
    int32_t size;
    uint32_t reserved;
};

inline void* ChunkData(ModelGroupChunk* chunk)
{
    return chunk + 1;
}

inline const void* ChunkData(const ModelGroupChunk* chunk)
{
    return chunk + 1;
}

#endif
