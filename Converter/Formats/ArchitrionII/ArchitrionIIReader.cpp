/*
 * Reads fixed-size block records and rebuilds them as groups by layer in two stages. ReadBlock
 * turns a block into six quadrilaterals, stored one after another from the bottom of the model
 * memory and tagged with their layer. BuildLayers then goes through that list once for each layer
 * in use and builds the groups behind it. Last, MoveGroupsDownTo moves the groups down to where
 * the list began, so it has to wait until the list is no longer read.
 */
#include "ArchitrionIIFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWResourceFile.h"

// Version 0 chains its extra records (each names whether another follows); every other
// version counts them in the block. No version is refused: the two forms are all the reader
// knows of versions, and a file of another version is read as counted.
//
// The block faces are white: neither the block record nor the colour table gives a colour.

namespace {

constexpr int32_t kRecordBytes = 42;
constexpr uint32_t kFaceColour = 0xFFFFFFFFu;

// The index counts 16-bit words, not bytes: index 18 reads bytes 36 and 37, low byte first.
int16_t WordOf(const unsigned char* record, int32_t index)
{
    return int16_t(uint16_t(record[2 * index] | record[2 * index + 1] << 8));
}

// count is the number of faces, six a block. Entry 0 of layerUsed takes the blocks without a valid
// layer; BuildLayers starts at 1, so their faces reach no group.
struct Blocks {
    CoordQuad* records = nullptr;
    int32_t count = 0;
    bool layerUsed[9] = {};
};

void AddFace(Blocks& blocks, const unsigned char* block, int32_t layer,
             const int (&corners)[4][2])
{
    CoordQuad& quad = blocks.records[blocks.count++];
    quad.vertexCount = 4;
    quad.colour = kFaceColour;
    // The spare field carries the layer number from here to BuildLayers, which selects by it.
    quad.unused = uint32_t(layer);
    for (int i = 0; i < 4; ++i) {
        const int k = corners[i][0];
        quad.x[i] = WordOf(block, 4 * k);
        // Corner k has four words from 4k on: x, z, bottom height, top height. The top of corner 2
        // thus takes x from word 8, z from word 9 and y from word 11.
        quad.y[i] = WordOf(block, 4 * k + 2 + corners[i][1]);
        quad.z[i] = WordOf(block, 4 * k + 1);
    }
}

// False after a failure.
bool ReadBlock(Blocks& blocks, int16_t version, int16_t blockCount)
{
    unsigned char block[kRecordBytes];
    if (ReadBytes(block, kRecordBytes) != kRecordBytes)
        return false;
    const int32_t layer = ArchitrionLayer(uint16_t(WordOf(block, 18)));
    blocks.layerUsed[layer] = true;
    if (6 * sizeof(CoordQuad) + kArenaAlignment >= FreeModelBytes()) {
        ReportError(PS("Out of memory adding block"), blockCount);
        return false;
    }
    // The space of the six faces is claimed before AddFace fills it. The list stays unbroken
    // because nothing else is put at the bottom while blocks are read.
    gModelMemory.bottom += 6 * sizeof(CoordQuad);
    // Corner and height (0 bottom, 1 top) of each vertex of the six faces.
    static const int kFaces[6][4][2] = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{3, 1}, {2, 1}, {1, 1}, {0, 1}},
        {{0, 0}, {3, 0}, {3, 1}, {0, 1}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
        {{2, 0}, {1, 0}, {1, 1}, {2, 1}}, {{3, 0}, {2, 0}, {2, 1}, {3, 1}}};
    for (const auto& face : kFaces)
        AddFace(blocks, block, layer, face);

    // Word 16 has to be taken now, since the loops below read the extra records into the same
    // buffer.
    int32_t extra = WordOf(block, 16);
    if (version != 0) {
        for (int32_t i = 0; i < extra && !IsAborted(); ++i)
            ReadBytes(block, kRecordBytes);
    } else {
        // In the chained form the word is a flag renewed by each record: nonzero means that one
        // more follows.
        while (extra != 0 && !IsAborted()) {
            ReadBytes(block, kRecordBytes);
            extra = WordOf(block, 16);
        }
    }
    return !IsAborted();
}

void BuildLayers(Blocks& blocks)
{
    ChangeProgress(PS("Building Groups."), PS("Polygon"), 1, blocks.count);
    int32_t built = 0;
    uint32_t steps = 0;
    for (int32_t layer = 1; layer <= 8 && !IsAborted(); ++layer) {
        if (!blocks.layerUsed[layer])
            continue;
        BuildingGroup build;
        if (!build.Make())
            return;
        for (int32_t i = 0; i < blocks.count && !IsAborted(); ++i) {
            if (blocks.records[i].unused != uint32_t(layer))
                continue;
            CoordQuadPoly(&build.coordinateCount, &build.polygonCount, blocks.records[i]);
            StepWhenDue(&steps, ++built);
        }
        build.Close(nullptr);
    }
    // Faces without a layer are not counted in built, so the progress is brought to its end here.
    StepProgress(blocks.count);
}

}  // namespace

// A clear bit marks the layer: word 0x0FB0 gives the byte 0xFB, or 251, whose bit 2 is clear, so
// the layer is 3.
int32_t ArchitrionLayer(uint16_t word)
{
    switch ((word >> 4) & 0xFF) {
    case 254: return 1;
    case 253: return 2;
    case 251: return 3;
    case 247: return 4;
    case 239: return 5;
    case 223: return 6;
    case 191: return 7;
    case 127: return 8;
    default: return 0;
    }
}

bool ImportArchitrionII()
{
    ResetInput();
    if (!GetClutResource(1002)) {
        ReportOSError(PS("Missing ArchitrionII clut Resource"), FWResError());
        CloseInput();
        return false;
    }
    const int16_t version = ReadInt16LE();
    const int16_t blockCount = ReadInt16LE();
    if (IsAborted()) {
    } else if (blockCount == 0) {
        ReportMessage(PS("The file contains no blocks"));
    } else if (blockCount > 0) {
        BeginProgress(PS("Reading ArchitrionII"), PS("Block"), 1, blockCount);
        RefreshProgress();
        // The list begins here, and the finished groups are moved back to this place.
        char* const start = gModelMemory.bottom;
        Blocks blocks;
        blocks.records = reinterpret_cast<CoordQuad*>(start);
        uint32_t steps = 0;
        for (int32_t b = 0; b < blockCount && !IsAborted(); ++b) {
            StepWhenDue(&steps, b + 1);
            if (!ReadBlock(blocks, version, blockCount))
                break;
        }
        if (!IsAborted()) {
            StepProgress(blockCount);
            BuildLayers(blocks);
            MoveGroupsDownTo(start);
        }
    }
    CloseInput();
    return FinishImport();
}
