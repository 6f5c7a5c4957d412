#ifndef FORMATSESSION_H
#define FORMATSESSION_H

// One translation session per test, as the converter application runs it for a file: the
// format entries installed, the model memory allocated for each import, the model compacted
// after a successful one. The model is read back through ModelView.

#include "../Core/TranslationSession.h"

#include "FACTBytes.h"
#include "TestFiles.h"

#include "FormatEntries.h"
#include "InstalledFormats.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationDispatch.h"

#include "FWFilePath.h"
#include "ModelChecksum.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct PolygonView {
    uint32_t colour = 0;
    uintptr_t flags = 0;
    std::vector<fact::Point> vertices;
};

struct GroupView {
    std::string name;
    uint32_t flags = 0;
    uint32_t groupColour = 0;
    uint16_t attributeFlags = 0;
    std::vector<fact::Point> coordinates;  // in creation order
    std::vector<ModelCoordinate> records;  // the same, whole
    std::vector<PolygonView> polygons;
    std::vector<std::string> chunks;       // id and data of every group chunk
};

inline fact::Point PositionOf(const ModelCoordinate* c)
{
    return c ? fact::Point{c->position[0], c->position[1], c->position[2]}
             : fact::Point{-999, -999, -999};
}

inline std::vector<GroupView> ModelGroups()
{
    std::vector<GroupView> groups;
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
        GroupView view;
        view.name.assign(reinterpret_cast<const char*>(g->info.name + 1), g->info.name[0]);
        view.flags = g->info.flags;
        view.groupColour = g->attributes.groupColour;
        view.attributeFlags = g->attributes.flags;
        for (int32_t i = 0; i < g->info.coordinateCount; ++i) {
            view.coordinates.push_back(PositionOf(GroupCoordinate(g, i)));
            view.records.push_back(*GroupCoordinate(g, i));
        }
        ModelPolygon* p = g->polygons;
        for (int32_t i = 0; i < g->info.polygonCount; ++i, p = NextPolygon(p)) {
            PolygonView pv;
            pv.colour = p->colour;
            pv.flags = p->flags;
            for (int32_t v = 0; v < p->vertexCount; ++v)
                pv.vertices.push_back(PositionOf(PolygonVertices(p)[v].coordinate));
            view.polygons.push_back(pv);
        }
        for (ModelGroupChunk* c = g->firstChunk; c; c = c->next)
            view.chunks.push_back(fact::BE32(c->id).append(
                static_cast<const char*>(ChunkData(c)), size_t(c->size)));
        groups.push_back(view);
    }
    return groups;
}

// With SUITE_READER_SEEDS naming a folder, every file the tests import is kept there as
// <folder>/<import code>/<hash of its bytes>: the readers' fuzz seeds
// (Converter/Fuzz/seeds) are chosen from what this collects.
inline void KeepAsSeed(const std::string& name, int16_t code)
{
    const char* folder = std::getenv("SUITE_READER_SEEDS");
    if (!folder || !*folder)
        return;
    const std::string bytes = ReadWholeFile(name);
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    char leaf[64];
    std::snprintf(leaf, sizeof leaf, "/%d/%016llx", int(code), static_cast<unsigned long long>(hash));
    const std::string path = std::string(folder) + leaf;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

class FormatSession : public TranslationSession {
protected:
    void SetUp() override
    {
        TranslationSession::SetUp();
        // Enough for the largest test model, small enough that every import allocates fast.
        state->memorySize = 0x02000000;
        InstallFormatEntries();
    }

    // Imports the bytes as the converter application imports a file of that type; the model
    // stays in memory (compacted) after a success and is freed after a failure.
    bool Import(const std::string& bytes, int16_t code = kImportFACT,
                const std::string& name = "model.fac")
    {
        WriteWholeFile(name, bytes);
        return ImportFile(name, code);
    }

    bool ImportFile(const std::string& name, int16_t code = kImportFACT)
    {
        KeepAsSeed(name, code);
        FreeModelMemory();
        ClearAborted();
        sink.messages.clear();
        const FWFilePath path(name.c_str());
        NameInputFile(path);
        if (!AllocModelMemory(kModelMemoryReserve))
            return false;
        const bool imported = ImportByType(path, code);
        if (imported)
            CompactModel();
        else
            FreeModelMemory();
        return imported;
    }

    // Exports the model in memory; answers the bytes written, empty when nothing was.
    bool Export(std::string* bytes, const std::string& name = "written.fac",
                int16_t code = kExportFACT)
    {
        std::remove(name.c_str());
        ClearAborted();
        sink.messages.clear();
        const FWFilePath path(name.c_str());
        NameOutputFile(path);
        const bool exported = ExportByType(path, code);
        *bytes = ReadWholeFile(name);
        return exported;
    }

    // The messages the user saw, one a line.
    std::string Shown() const
    {
        std::string all;
        for (const std::string& m : sink.messages)
            all += m + "\n";
        return all;
    }

    // What an import gave: whether it built a model, every bit of that model, its polygon
    // count and the messages shown.
    struct ReadingOutcome {
        bool imported;
        uint64_t checksum;
        int32_t polygons;
        std::string shown;
    };
    // The file imported with the reader's plain way on or off (`setPlain`, left off after).
    ReadingOutcome ReadWithPlainWay(const std::string& name, int16_t code, void (*setPlain)(bool),
                                    bool plain)
    {
        setPlain(plain);
        const bool imported = ImportFile(name, code);
        setPlain(false);
        return ReadingOutcome{imported, imported ? ChecksumModel() : 0, state->totalPolygons,
                              Shown()};
    }
    // The reader's usual way gives what its plain way gives; answers whether the plain way
    // built a model.
    bool ExpectSameAsPlainWay(const std::string& name, int16_t code, void (*setPlain)(bool))
    {
        const ReadingOutcome plain = ReadWithPlainWay(name, code, setPlain, true);
        const ReadingOutcome usual = ReadWithPlainWay(name, code, setPlain, false);
        EXPECT_EQ(usual.imported, plain.imported);
        EXPECT_EQ(usual.checksum, plain.checksum);
        EXPECT_EQ(usual.polygons, plain.polygons);
        EXPECT_EQ(usual.shown, plain.shown);
        return plain.imported;
    }
    std::string LastError() const
    {
        const unsigned char* text = LastErrorText();
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }
};

// Written and read back: the same groups, in order, with the same polygons at the same
// positions.
inline void ExpectSamePolygons(const std::vector<GroupView>& before,
                               const std::vector<GroupView>& after)
{
    ASSERT_EQ(after.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g) {
        EXPECT_EQ(after[g].name, before[g].name);
        ASSERT_EQ(after[g].polygons.size(), before[g].polygons.size());
        for (size_t p = 0; p < before[g].polygons.size(); ++p)
            EXPECT_EQ(after[g].polygons[p].vertices, before[g].polygons[p].vertices);
    }
}

// Message texts of the format, as the user sees them.
inline const char* const kMessageProblem =
    "A problem was detected while importing the selected model file.\t"
    "The file's contents may be corrupted";
inline const char* const kMessageNothingRead =
    "A problem was detected while importing the selected model file.\t"
    "No information was read from the file";

#endif
