// Every writer over a table of models that some formats cannot hold whole: an export either
// fails with a message or leaves a file that its own reader reads, and a file that reads back
// with fewer polygons than the model has comes with a notice that says what was left out.

#include "DXFText.h"
#include "FormatSession.h"
#include "ModelBuilder.h"

#include "ExportFrame.h"

#include <map>

namespace {

const char* const kLessNotice = "The file holds less than the model: ";

struct Writer {
    int16_t exportCode;
    int16_t importCode;
    const char* name;
};

const Writer kWriters[] = {
    {kExportDXF, kImportDXF, "w.dxf"},
    {kExportDynaPerspective, kImportDynaPerspective, "w.dyn"},
    {kExportFACT, kImportFACT, "w.fac"},
    {kExportLightWave, kImportLightWave, "w.lwo"},
    {kExportMovieBYU, kImportMovieBYU, "w.byu"},
    {kExportMPS, kImportMPS, "w.mps"},
    {kExportSculpt3D, kImportSculpt3D, "w.s3d"},
    {kExportSuper3D, kImportSuper3D, "w.sup"},
    {kExportVideoScape, kImportVideoScape, "w.geo"},
    {kExportWavefront, kImportWavefront, "w.obj"},
    {kExportZoom, kImportZoom, "w.zom"},
    {kExport3DGF, kImport3DGF, "w.3gf"},
    {kExport3DMF, kImport3DMF, "w.3mf"},
};

TestGroup Cube(const std::string& name, float size, float at)
{
    TestGroup g{name, {}, {}};
    for (int i = 0; i < 8; ++i)
        g.points.push_back({at + (i & 1 ? size : 0.0f), at + (i & 2 ? size : 0.0f),
                            at + (i & 4 ? size : 0.0f)});
    g.polygons = {{{1, 3, 4, 2}}, {{5, 6, 8, 7}}, {{1, 2, 6, 5}},
                  {{3, 7, 8, 4}}, {{1, 5, 7, 3}}, {{2, 4, 8, 6}}};
    return g;
}

TestGroup Wires(const std::string& name)
{
    TestGroup g{name, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 3}, {2, 2, 2}}, {}};
    g.polygons = {{{1, 2}}, {{2, 3}}, {{3, 4}}, {{5}}, {{4}}};
    return g;
}

struct Model {
    const char* name;
    std::vector<TestGroup> groups;
};

std::vector<Model> Models()
{
    std::vector<Model> models;
    models.push_back({"faces", {Cube("box", 2, 0)}});
    models.push_back({"wires", {Wires("wires")}});
    models.push_back({"mixed", {Cube("box", 2, 0), Wires("wires")}});
    // A group of no polygons that holds the box.
    models.push_back({"parent", {TestGroup{"parent", {}, {}, 1}, Cube("box", 2, 0)}});
    // One corner far out: a grid over the model's extent, or a fixed range, has no room for
    // the rest.
    TestGroup outlying = Cube("box", 1, 0);
    outlying.points.push_back({3e38f, 0, 0});
    outlying.points.push_back({0, -3e38f, 0});
    outlying.polygons.push_back({{1, 9, 10}});
    models.push_back({"far", {outlying}});
    TestGroup beyond = Cube("box", 1, 0);
    beyond.points.push_back({600000, 0, 0});
    beyond.points.push_back({0, 600000, 0});
    beyond.polygons.push_back({{1, 9, 10}});
    models.push_back({"beyond", {beyond}});
    // A triangle smaller than the sixth decimal beside a box.
    TestGroup tiny{"tiny", {{0, 0, 0}, {1e-30f, 0, 0}, {0, 1e-30f, 0}}, {{{1, 2, 3}}}};
    models.push_back({"tiny", {Cube("box", 1, 0), tiny}});
    // Polygons of no area: a triangle on a line, a quad with two corners in one place.
    TestGroup flat{"flat", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}}, {}};
    flat.polygons = {{{1, 2, 3}}, {{1, 2, 5, 6}}, {{1, 2, 4}}};
    models.push_back({"flat", {flat}});
    return models;
}

class ExportLossTest : public FormatSession {
protected:
    void Build(const Model& model)
    {
        FreeModelMemory();
        ClearAborted();
        ResetModelVariables();
        BuildModel(model.groups);
    }

    void Defaults()
    {
        SetDefaultSettings(state, false);
        state->memorySize = 0x02000000;
        // Read back as written: no post-processing that could hide or add polygons.
        state->shareCoordinates = 0;
        state->smoothing = 0;
        state->skipNormals = 1;
        state->exportFaces = 1;
        state->exportLines = 1;
        state->exportPoints = 1;
        state->exportEdges = 0;
        state->exportVertices = 0;
        ResetModelArena();
    }

    ApplicationResources resources;  // DXF's colour table and header texts
};

struct Outcome {
    bool exported = false;
    std::string exportShown;
    bool imported = false;
    std::string importShown;
    int32_t before = 0;
    int32_t after = 0;
};

TEST_F(ExportLossTest, AnExportThatReadsBackWithLessSaysSo)
{
    std::map<std::string, Outcome> outcomes;
    for (const Model& model : Models()) {
        for (const Writer& w : kWriters) {
            const std::string cell = std::string(model.name) + " " + w.name;
            Defaults();
            Build(model);
            ASSERT_FALSE(IsAborted()) << cell;
            ASSERT_EQ(state->groupCount, int32_t(model.groups.size())) << cell;
            Outcome o;
            o.before = state->totalPolygons;
            std::string bytes;
            o.exported = Export(&bytes, w.name, w.exportCode);
            o.exportShown = Shown();
            if (!o.exported) {
                // A failed export says why and leaves no file.
                EXPECT_FALSE(o.exportShown.empty()) << cell;
                EXPECT_TRUE(bytes.empty()) << cell;
            } else {
                Defaults();
                o.imported = ImportFile(w.name, w.importCode);
                o.importShown = Shown();
                // A writer never leaves a file that its own reader refuses.
                EXPECT_TRUE(o.imported) << cell << ": " << o.importShown;
                o.after = o.imported ? state->totalPolygons : 0;
                if (o.after < o.before) {
                    EXPECT_NE(o.exportShown.find(kLessNotice), std::string::npos)
                        << cell << ": " << o.before << " polygons read back as " << o.after
                        << " without a word";
                }
            }
            outcomes[cell] = o;
        }
    }

    // What the formats that cannot hold all of a model say, exactly.
    struct Expected {
        const char* cell;
        bool exported;
        const char* shown;  // the export's message
    };
    const Expected expected[] = {
        {"wires w.s3d", false,
         "Nothing to write: the model has lines and points only, and Sculpt3D files hold "
         "triangles only\n"},
        {"wires w.3mf", false,
         "Nothing to write: the model has lines and points only, and 3DMF files are written "
         "with faces only\n"},
        {"mixed w.s3d", true,
         "The file holds less than the model: 5 lines and points (the file takes faces only)\n"},
        {"mixed w.3mf", true,
         "The file holds less than the model: 5 lines and points (the file takes faces only)\n"},
        {"parent w.byu", true, ""},
        {"faces w.byu", true, ""},
        {"far w.mps", true,
         "The file holds less than the model: 6 polygons whose corners the file's precision "
         "makes one\n"},
        {"far w.s3d", true,
         "The file holds less than the model: 2 coordinates beyond the range of the format, "
         "held at its edge\n"},
        {"beyond w.s3d", true,
         "The file holds less than the model: 2 coordinates beyond the range of the format, "
         "held at its edge\n"},
        {"tiny w.obj", true,
         "The file holds less than the model: 1 polygon whose corners the file's precision "
         "makes one\n"},
        {"tiny w.geo", true,
         "The file holds less than the model: 1 polygon whose corners the file's precision "
         "makes one\n"},
        {"tiny w.fac", true, ""},
        {"tiny w.byu", true, ""},
    };
    for (const Expected& e : expected) {
        const Outcome& o = outcomes.at(e.cell);
        EXPECT_EQ(o.exported, e.exported) << e.cell;
        EXPECT_EQ(o.exportShown, e.shown) << e.cell;
    }
    // The empty parent group has no part of its own in Movie.BYU: the box reads back whole.
    EXPECT_EQ(outcomes.at("parent w.byu").after, 6);
    EXPECT_EQ(outcomes.at("mixed w.s3d").after, 12);  // the box's faces as triangles
    EXPECT_EQ(outcomes.at("parent w.fac").before, 6);
}

}  // namespace
