// Every reader of the published formats through the headless conversion tool, on damaged
// copies of a valid file: every truncation, flipped bytes, and counts made huge or negative.
// Each run must end quickly with a dump, or with one report in the format's own sentences.

#include "DXFText.h"
#include "LightWaveBytes.h"
#include "OldFormatSamples.h"
#include "ThreeDMFBytes.h"
#include "Sculpt3DBytes.h"
#include "ThreeDStudioBytes.h"
#include "ToolRun.h"

#include "FormatEntries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace fact;

namespace {

// Runs the conversion tool as a separate process on sample files and on damaged copies of them,
// and judges each run by its exit code, its output and its messages. Samples builds one valid file
// for each entry, together with the message beginnings its reader may use and the count texts
// worth spoiling. The first test requires the whole file to convert silently, then passes cut,
// flipped and edited copies to Check. The second cuts chosen samples in half and expects the
// message about the end of the file. Both write the copy under the sample's own name, so one run's
// file replaces the last one's.
struct Sample {
    const char* name;  // the file's name, whose extension some readers look at
    int16_t code;
    std::string bytes;
    std::vector<const char*> messages;  // beginnings of the format's messages
    std::vector<std::pair<std::string, std::string>> counts;  // a count's text and a replacement
    std::vector<const char*> settings = {};  // "--set" values the format needs
};

// The tool's arguments for the sample: its settings, the type, the file.
std::vector<const char*> ToolArguments(const Sample& sample, const std::string& code)
{
    std::vector<const char*> arguments;
    for (const char* setting : sample.settings) {
        arguments.push_back("--set");
        arguments.push_back(setting);
    }
    // The vector holds pointers into `code` and the sample, not copies, so both must outlive the
    // tool run. The callers keep `code` in a named local for that reason; a temporary string would
    // leave a dangling pointer.
    arguments.insert(arguments.end(), {"--import", code.c_str(), sample.name});
    return arguments;
}

std::string NObjFile()
{
    // The second number is the vertex count and the last one the element count; the table below
    // replaces each with a huge value. They are found as the first match of BE32(4) and BE32(2),
    // so an equal value placed earlier in the header would be changed in their stead.
    std::string header = BE32(0x0DDD) + BE32(4) + BE32(0) + BE32(0) + BE32(0) + BE32(2);
    header.resize(888, '\0');
    std::string v;
    for (const Point& p : std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        v += BE16(1357) + Singles({p.x, p.y, p.z});
    // The index count is taken from the list, so count and indices agree in the valid file. An
    // element takes 46 bytes before its indices and 2 after them: 56 for the quad and 52 for the
    // pair. With the 888-byte header and 56 bytes of vertices the file has 1052 bytes.
    auto element = [](int kind, std::vector<int> indices) {
        std::string e = BE16(1341) + BE16(uint32_t(kind)) + std::string(10, '\0') +
                        BE16(uint32_t(indices.size())) + BE16(1) + BE16(0) + std::string(26, '\0');
        for (int i : indices)
            e += BE16(uint32_t(i));
        return e + BE16(0);
    };
    return header + v + element(3, {0, 1, 2, 3}) + element(2, {0, 2});
}

// A drawing of layers, a block that holds a face and an insert of another, an arrayed insert,
// a polyface, a polygon mesh and a circle with thickness.
std::string DXFDrawing()
{
    using namespace dxf;
    // Up to four indices go out under groups 71 to 74. They count from 1, so the face record {1,
    // 2, 3} below names the first three vertices of its polyface. Vertices that only carry a
    // position pass an empty list.
    auto vertex = [](const P& p, int flags, std::vector<int> indices) {
        std::string v = G(0, "VERTEX") + XYZ(0, p) + G(70, flags);
        for (size_t k = 0; k < indices.size(); ++k)
            v += G(71 + int(k), indices[k]);
        return v;
    };
    // Flag 16 makes the polyline a polygon mesh, with 3 by 2 vertices given by groups 71 and 72.
    // The loop must write exactly 3 * 2 = 6 of them; the integer division i / 2 gives the row and
    // i % 2 the column, so i = 5 lands at (2, 1).
    std::string mesh = G(0, "POLYLINE") + G(8, "Mesh") + G(66, 1) + G(70, 16) + G(71, 3) + G(72, 2);
    for (int i = 0; i < 6; ++i)
        mesh += vertex({double(i / 2), double(i % 2), 0}, 64, {});
    // The insert of Outer is an array of 3 columns and 2 rows, 4 apart and turned by 30 degrees.
    // Each of its 6 places brings Outer's own face and, through the nested insert, Inner's, so 12
    // faces come from two. In the polyface, vertex flag 192 marks a position and 128 alone a face
    // record. The texts of groups 70 to 73 written here are searched for by the count
    // replacements, so changing a number means changing it there too.
    return G(999, "sample") + Layers({{"Faces", 1}, {"Mesh", 3}}) +
           Section("BLOCKS", Block("Inner", Square(0, G(62, 0))) +
                                 Block("Outer", Square(1) + Insert("Inner", {2, 0, 0}, G(8, "Faces")))) +
           Entities(Square(2, G(8, "Faces")) +
                    Insert("Outer", {5, 5, 0}, G(50, 30.0) + G(70, 3) + G(71, 2) + G(44, 4.0) + G(45, 4.0)) +
                    G(0, "POLYLINE") + G(66, 1) + G(70, 64) + vertex({0, 0, 0}, 192, {}) +
                    vertex({1, 0, 0}, 192, {}) + vertex({1, 1, 0}, 192, {}) + vertex({}, 128, {1, 2, 3}) +
                    G(0, "SEQEND") + mesh + G(0, "SEQEND") + G(0, "CIRCLE") + XYZ(0, {9, 9, 0}) +
                    G(40, 1.0) + G(39, 2.0));
}

std::string DXFBinaryDrawing()
{
    // The binary form stores a group code such as 70 in one byte, which is why the replacements
    // for this file spell 70, 71 and 72 as the letters F, G and H, each followed by a
    // little-endian 16-bit value. The comment group 999 in the entities section does not fit in
    // one byte, so the file also exercises the longer way of writing a code.
    dxf::Binary b;
    b.Text(0, "SECTION").Text(2, "BLOCKS").Text(0, "BLOCK").Text(2, "B").Real(10, 0);
    b.Text(0, "3DFACE").Corners({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).Text(0, "ENDBLK");
    b.Text(0, "ENDSEC").Text(0, "SECTION").Text(2, "ENTITIES").Text(999, "extended");
    b.Text(0, "INSERT").Text(2, "B").Text(8, "Blocks").Integer(70, 3).Integer(71, 2).Real(44, 2.0);
    b.Text(0, "POLYLINE").Integer(66, 1).Integer(70, 16).Integer(71, 2).Integer(72, 2);
    // Four vertices for the 2 by 2 mesh declared just above, row by row, each flagged 64 as a mesh
    // vertex.
    for (int i = 0; i < 4; ++i)
        b.Text(0, "VERTEX").Corners({{double(i / 2), double(i % 2), 1}}).Integer(70, 64);
    // Only three corners are written for this face, whereas the one in the block has all four.
    b.Text(0, "SEQEND").Text(0, "3DFACE").Text(8, "Faces").Corners({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
    b.Text(0, "ENDSEC").Text(0, "EOF");
    return b.Bytes();
}

// Builds the whole table anew on each call and reads the two ezdxf drawings from the working
// directory. The longer binary samples are put together first as local strings, so that the count
// replacements in the table can be cut from the same pieces.
std::vector<Sample> Samples()
{
    const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The surface number -2 is negative, which in this format means that detail polygons follow:
    // their count, 1, and then the polygon {1, 2, 3}. Each polygon takes 2 + 3 * 2 + 2 = 10 bytes,
    // so the POLS chunk holds 10 + 10 + 2 + 10 = 32, the size its replacement looks for. The four
    // points take 4 * 12 = 48 in PNTS.
    const std::string lwob =
        LWOForm("LWOB", Points(square) + IFFChunk("SRFS", Names({"A", "Bee"})) +
                            IFFChunk("POLS", Polygon({0, 1, 2}, 1) + Polygon({0, 2, 3}, -2) + BE16(1) +
                                                 Polygon({1, 2, 3}, 2)));
    // Names in IFF chunks end with a zero byte and are padded to an even length, so "uv" needs two
    // zeros. They are appended as characters because a zero inside a plain literal would end the
    // string there.
    std::string map = "TXUV" + BE16(2) + std::string("uv") + '\0' + '\0';
    for (int i = 0; i < 4; ++i)
        map += BE16(uint32_t(i)) + Singles({0.25f * float(i), 0.5f});
    // A second point list follows the first polygons, and the chunks after it refer to those later
    // points, so the reader has to keep the two sets apart. The replacement for PNTS changes the
    // first list only. The closing tag gives polygon 0 the second name, S2.
    const std::string lwo2 = LWOForm(
        "LWO2", IFFChunk("TAGS", Names({"S1", "S2"})) + Points(square) +
                    IFFChunk("POLS", "FACE" + Face({0, 1, 2}) + Face({0, 2, 3})) + Points(square) +
                    IFFChunk("VMAP", map) + IFFChunk("POLS", "FACE" + Face({0, 1, 2, 3})) +
                    Tags({{0, 1}}));
    // The material stands before the object that uses it. Its group lists face 1 of Box only, so
    // face 0 and the whole of Two are left without a material.
    const std::string studio = File3DS(
        Material("Red", Chunk3DS(0xA020, Colour24(255, 0, 0)) + Chunk3DS(0xA050, Percent(40))) +
        Object("Box", Vertices(square) + Faces({{0, 1, 2}, {0, 2, 3}}, MaterialGroup("Red", {1}))) +
        Object("Two", Vertices({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}) + Faces({{0, 1, 2}})));
    // A metafile of most of what the reader takes: a table of contents and a reference
    // through it, nested groups, a subdivision style, a mesh with its attribute set lists, a
    // trigrid, a NURB patch, a capped cylinder and a general polygon.
    const std::vector<Point> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::string mesh = Obj("mesh", MeshData(quad, {{0, 1, 2, 3}}, {{0, 2, 1}}));
    // Two rows of two points, so the 4 points of the quad are exactly enough. The replacement
    // makes both sizes 0x10000, whose product is 2 to the power 32 and would wrap to 0 in 32-bit
    // arithmetic.
    const std::string trig = Obj("trig", LE32(2) + LE32(2) + Pts(quad));
    // Both orders and both point counts are 2. That calls for 2 * 2 = 4 control points of four
    // numbers each, and in either direction 2 + 2 = 4 knots, hence the eight numbers at the end.
    // The replacements overwrite the orders or the point counts while this data stays as it is.
    const std::string patch = Obj("nrbp", LE32(2) + LE32(2) + LE32(2) + LE32(2) +
                                              Floats({0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1}) +
                                              Floats({0, 0, 1, 1, 0, 0, 1, 1}));
    // The triangle must stay the first object, because the table of contents points at offset 24,
    // right behind the file header. Each bgng needs its endg: the outer group spans nearly
    // everything and the inner one holds the trigrid and the patch. The closing reference is
    // number 1, which the table resolves to the triangle.
    const std::string metafileObjects =
        Obj("trng", Pts({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}})) + Obj("bgng") + NameSet("Parts") +
        Obj("sbdv", LE32(0) + Floats({6, 3})) + Obj("trns", Floats({1, 2, 3})) +
        Cntr(mesh + AttrList("fasl", 1, 0, {0}, AttrSet(Diffuse(1, 0, 0))) +
             AttrList("vasl", 4, 1, {1}, AttrSet(Obj("nrml", Floats({0, 0, 1}))) + AttrSet(Diffuse(0, 1, 0)))) +
        Obj("bgng") + trig + patch + Obj("endg") +
        Cntr(Obj("cyln", "") + Obj("caps", LE32(3)) + Cntr(Obj("tcas") + AttrSet(Diffuse(0, 0, 1)))) +
        Obj("gpgn", LE32(2) + Counted(quad) + Counted({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}})) +
        Obj("endg") + Obj("rfrn", LE32(1));
    // The 12 is the size of one entry, a 4-byte reference number and an 8-byte position; the 1
    // after it is the number of entries. That number stands at byte 32 of the object, counting its
    // 8-byte head, which is where the replacement puts 0xFFFFFFFF.
    const std::string metafileToc = Obj("toc ", LE64(0) + LE32(1) + LE32(0) + LE32(0) + LE32(12) + LE32(1) +
                                                    LE32(1) + LE64(24));
    // The header is given the position of the table of contents: its own 24 bytes plus all the
    // objects. The table therefore has to come last, directly after them.
    const std::string metafile = Header3DMF(24 + metafileObjects.size()) + metafileObjects + metafileToc;
    std::string gf = "FGD3" + LE16(1) + LE16(0) + std::string(36, '\0');
    {
        // The size is taken from the data, so records stay consistent when their contents change.
        // One replacement below looks for record 3 by its size of 24, though, so that record
        // cannot grow without changing the text there.
        auto record = [](uint32_t type, const std::string& data) {
            return BE32(type) + BE32(uint32_t(data.size())) + data;
        };
        std::string points = BE16(4) + BE16(0);
        for (const Point& p : square)
            points += Singles({p.x, p.y, p.z});
        // Six points for a grid of 3 by 2: i % 3 runs along x and the integer division i / 3 along
        // y, so i = 4 gives (1, 1).
        std::string grid = BE16(3) + BE16(2) + BE16(1) + BE16(0);
        for (int i = 0; i < 6; ++i)
            grid += Singles({float(i % 3), float(i / 3), 0});
        // Record 3 holds two triangles, each as its vertex count followed by its indices: 3, 0, 1,
        // 2 and 3, 0, 2, 3. With the 8 bytes before them that makes 8 + 8 * 2 = 24 bytes.
        gf += record(6, BE16(1) + BE16(4) + BE32(0) + BE16(0xFF00) + BE16(0) + BE16(0) + BE16(0xFFFF)) +
              record(1, points) +
              record(3, BE16(2) + BE16(7) + BE32(0) + BE16(3) + BE16(0) + BE16(1) + BE16(2) + BE16(3) +
                            BE16(0) + BE16(2) + BE16(3)) +
              record(6, BE16(2) + BE16(2) + BE32(0) + BE16(0x1000) + BE16(0x2000)) + record(4, grid) +
              record(5, BE16(2) + BE16(2) + BE16(0) + BE16(0) + Singles({0, 0, 10, 5, 1, 2, 3, 4}));
    }
    std::string dp = "PERS_V2.3_PARTS_\r\nx\r\n0,10,0\r\n";
    std::string oldDP = "PERS_V1.5_PARTS_\r\nx\r\n0,10,0\r\n";
    {
        // Each record is a position and a word of flags whose top three bits hold a kind. Both
        // runs below open with kind 1 and close with kind 3, with kind 2 between them. The second
        // run has no kind 2 at all, only an opening and a closing record.
        auto record = [](float x, float y, float z, uint32_t flags) { return Singles({x, y, z}) + BE32(flags); };
        // The older version packs a record into four 16-bit numbers, with whole-number coordinates
        // and the kind starting at bit 5. Shifts bind tighter than the bitwise or, so 2 << 5 | 2
        // is 64 + 2 = 66.
        auto old = [](int x, int y, int z, uint32_t flags) {
            return LE16(uint32_t(x)) + LE16(uint32_t(y)) + LE16(uint32_t(z)) + LE16(flags);
        };
        dp += record(0, 0, 0, 1u << 29) + record(1, 0, 0, 2u << 29) + record(0, 1, 0, 2u << 29) +
              record(5, 0, 0, 2u << 29) + record(0, 0, 1, 3u << 29 | 1u << 22 | 1u << 8 | 4) +
              record(0, 0, 0, 1u << 29) + record(2, 2, 2, 3u << 29 | 7);
        oldDP += old(0, 0, 0, 1 << 5) + old(9, 0, 0, 2 << 5) + old(0, 9, 0, 2 << 5) + old(3, 1, 0, 2 << 5 | 2) +
                 old(0, 0, 16384, 3 << 5 | 1 << 8 | 5) + old(0, 0, 0, 1 << 5) + old(4, 4, 4, 3 << 5);
    }
    std::string zoom = BE16(265) + std::string(510, '\0') + BE16(1);
    {
        // Two entries, one with three point numbers and one with two, taking 20 and 16 bytes. The
        // size table below takes this total of 36 from the string itself.
        const std::string stream = BE16(3) + U8(0x40) + U8(0) + BE32(0) + BE32(0) + BE32(1) + BE32(2) +
                                   BE16(2) + U8(0x40) + U8(0) + BE32(7) + BE32(2) + BE32(3);
        const std::string faces = U8(1) + U8(1) + U8(0) + U8(0) + BE32(0) + BE32(0) + BE32(0) + Singles({0, 1, 0}) +
                                  U8(1) + U8(1) + U8(1) + U8(0) + BE32(1) + BE32(0) + BE32(5) + Singles({0, 1, 0});
        std::string points;
        // The second and third coordinates change places on writing, so the point (1, 1, 0) is
        // stored as 1, 0, 1. Each point takes 12 + 4 + 1 + 3 = 20 bytes.
        for (const Point& p : square)
            points += Singles({p.x, p.z, p.y}) + BE32(0) + U8(2) + std::string(3, '\0');
        // The sizes of the blocks stand ahead of them, in the same order: the stream, then 8 for
        // the two numbers behind it, 56 for two faces of 28 bytes, and 80 for four points of 20.
        // Only the stream's size is computed, so adding a face or a point means correcting these
        // numbers by hand. The 46 is likewise the length of the "Red" entry, a 24-byte name field
        // and 22 zeros. Names are padded to 24 bytes.
        zoom += BE32(0) + BE32(uint32_t(stream.size())) + BE32(8) + BE32(56) + BE32(0) + BE32(80) + BE32(0) +
                BE32(0) + BE32(0) + stream + BE32(0) + BE32(7) + faces + points + BE16(0) + BE16(0) + BE16(46) +
                "Red" + std::string(21, '\0') + std::string(22, '\0') + BE32(1) + "Layer" + std::string(19, '\0') +
                U8(7) + U8(1) + U8(1) + U8(1);
    }
    // Each entry lists its file name, type code, bytes, accepted message beginnings, count
    // replacements and, where needed, settings. Replacement texts with zero bytes are built with
    // an explicit length, since a plain literal would stop at the first zero. The pairs aim at the
    // edges of number ranges: -32768 and 32767 in binary DXF, values just past 32 bits in the text
    // formats, and products such as 400000 * 500000 that overflow although each factor fits. A
    // sample may have no replacements, as model.mc does; it is still cut and flipped.
    return {
        {"model.obj", kImportWavefront,
         "# a comment\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\n"
         "g one\nf 1/1/1 2/2/1 3/1/1\ng two\nf -4 -2 -1\nl 1 2 3\np 4\n",
         {"Bad vertex on line number: ", "No vertex coordinates found in file", "Vertex out of range: ",
          "Bad vertex found in file: ", "Out of memory ", "Numbers that are not finite were read as 0: "},
         {{"v 1 1 0", "v 1e39 -1e39 0"}, {"f -4 -2 -1", "f -99999999999 2 3"}}},
        {"binary.obj", kImportWavefront, NObjFile(),
         {"Incorrect ", "Vertex out of range 1: ", "Out of memory ", "No vertex coordinates found in file",
          "Attempted to read past the end of the file at position: "},
         {{BE32(4), BE32(0x7FFFFFFF)}, {BE32(2), BE32(0xFFFFFFFF)}}},
        {"model.off", kImportOFF,
         "OFF\n# shape\n4 2 5\n0 0 0\n1 0 0 # here\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n",
         {"Coordinate count is zero", "Polygon count is zero", "Out of memory reading ",
          "Vertex out of range: ", "Read past last line of file: ", "Not an OFF file: ",
          "4D OFF files cannot be read", "Binary OFF files cannot be read",
          "OFF files of other than three dimensions cannot be read: "},
         {{"4 2 5", "99999999999999 2 5"}, {"4 2 5", "-4 -2 5"}, {"3 0 1 2", "-3 0 1 2"}}},
        {"model.geo", kImportMovieBYU,
         "2 4 3 8\n1 2 3 3\n0 0 0 1 0 0\n1 1 0 0 1 0\n1 2 -3 1 3 -4 2 -4\n",
         {"Group count is <= 0: ", "Coordinate count is <= 0: ", "Polygon count is <= 0: ",
          "Vetex count <= 0: ", "Out of memory reading ", "Vertex out of range: ",
          "lastPoly>vertexCount: ", "Read past last line of file: "},
         {{"2 4 3 8", "2 4000000000 3 8"}, {"2 4 3 8", "-2 4 3 -8"}}},
        {"model.vsa", kImportVideoScape,
         "3DG1\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3 12\n3 0 1 2 -2\n1\n2 1 3 50\n",
         {"Not a VideoScape file: ", "Out of memory reading ", "Out of memory converting polygon: ",
          "Vertex out of range: ", "Read past last line of file: "},
         {{"\n4\n", "\n2000000000\n"}, {"\n4\n", "\n-4\n"}, {"4 0 1 2 3 12", "2000000 0 1 2 3 12"}}},
        {"model.3ds", kImport3DStudio, studio,
         {"A problem was detected while importing the selected model file.\t", "Out of memory ",
          "Attempted to read past the end of the file at position: "},
         {{LE16(4) + LEFloat(0), LE16(0xFFFF) + LEFloat(0)}, {LE16(2) + LE16(0), LE16(0xFFFF) + LE16(0)}}},
        {"model.lwo", kImportLightWave, lwob,
         {"Not an IFF file: ", "Wrong IFF file type: ", "No PNTS record read before POLS/PCHS record: ",
          "Bad vertex count: ", "Bad vertex in polygon: ", "Out of memory ",
          "Attempted to read past the end of the file at position: "},
         {{"PNTS" + BE32(48), "PNTS" + BE32(0x7FFFFFF0)}, {"POLS" + BE32(32), "POLS" + BE32(0xFFFFFFF0)}}},
        {"model.dxf", kImportDXF, DXFDrawing(),
         {"Missing ENDBLK", "Out of memory ", "Too many DXF block instances: ",
          "Attempted to read past the end of the file at position: "},
         {{" 71\n3\n 72\n2\n", " 71\n-3\n 72\n2\n"}, {" 71\n3\n 72\n2\n", " 71\n999999\n 72\n999999\n"},
          {" 70\n3\n 71\n2\n", " 70\n2000000000\n 71\n2000000000\n"},
          {" 71\n1\n 72\n2\n 73\n3\n", " 71\n-2147483648\n 72\n2147483647\n 73\n3\n"}}},
        {"model.dxb", kImportDXF, DXFBinaryDrawing(),
         {"Missing ENDBLK", "Out of memory ", "Too many DXF block instances: ",
          "Attempted to read past the end of the file at position: "},
         {{std::string("F\x03\x00G\x02\x00", 6), std::string("F\xff\x7fG\xff\x7f", 6)},
          {std::string("G\x02\x00H\x02\x00", 6), std::string("G\x00\x80H\x02\x00", 6)},
          {std::string("G\x02\x00H\x02\x00", 6), std::string("G\xff\x7fH\xff\x7f", 6)}}},
        // The drawing the independent library wrote (at build time), in both forms.
        {"ezdxf.dxf", kImportDXF, ReadWholeFile("dxf/drawing.dxf"),
         {"Missing ENDBLK", "Out of memory ", "Too many DXF block instances: ",
          "Attempted to read past the end of the file at position: "},
         {{" 70\n16\n 71\n4\n 72\n5\n", " 70\n16\n 71\n-4\n 72\n5\n"},
          {" 70\n16\n 71\n4\n 72\n5\n", " 70\n16\n 71\n400000\n 72\n500000\n"},
          {" 70\n3\n 71\n2\n", " 70\n300000000\n 71\n200000000\n"}}},
        {"ezdxf.dxb", kImportDXF, ReadWholeFile("dxf/drawing.dxb"),
         {"Missing ENDBLK", "Out of memory ", "Too many DXF block instances: ",
          "Attempted to read past the end of the file at position: "},
         {{std::string("F\x10\x00G\x04\x00H\x05\x00", 9), std::string("F\x10\x00G\xfc\xffH\x05\x00", 9)},
          {std::string("F\x03\x00G\x02\x00", 6), std::string("F\xff\x7fG\xff\x7f", 6)}}},
        {"layers.lwo", kImportLightWave, lwo2,
         {"Not an IFF file: ", "Wrong IFF file type: ", "No PNTS record read before POLS/PCHS record: ",
          "Bad vertex count: ", "Bad vertex in polygon: ", "Out of memory ",
          "Attempted to read past the end of the file at position: "},
         {{"PNTS" + BE32(48), "PNTS" + BE32(0xFFFFFFF0)}}},
        {"model.det", kImportOhioState, old::OhioState(),
         {"Incorrect header (not a detail file)", "Coordinate count is zero", "Polygon count is zero",
          "Out of memory ", "Vertex out of range: ", "Attempted to read past the end of the file at position: "},
         {{BE16(4) + BE16(2), BE16(0xFFFF) + BE16(0xFFFF)}}},
        {"model.p3d", kImportPhoenix3D, old::Phoenix(),
         {"Incorrect version", "Coordinate count is zero", "Polygon count is zero", "Out of memory ",
          "Vertex out of range: ", "Attempted to read past the end of the file at position: "},
         {{BE16(4) + BE16(6), BE16(0xFFFF) + BE16(0xFFFF)}}},
        {"model.zng", kImportZING, old::ZING(),
         {"Wrong ZING file version ", "ZING offset outside the file: ", "Bad ZING face record: ",
          "Out of memory ", "Vertex out of range: "},
         {{BE32(12) + U8(0), BE32(0x7FFFFFFF) + U8(0)}, {BE32(6) + U8(0), BE32(0xFFFFFFF0) + U8(0)}}},
        {"model.flm", kImportFilmRoll, old::FilmRoll(),
         {"Bad polygon tag: ", "Bad vertex tag: ", "Bad coordinate tag: ", "Bad facet tag: ", "Out of memory ",
          "Vertex out of range: ", "Attempted to read past the end of the file at position: "},
         {{"F" + LE16(0) + LE16(1) + LE16(3), "F" + LE16(0) + LE16(1) + LE16(0x7FFF)},
          {"M" + LE16(0) + LE32(0) + LE16(4), "M" + LE16(0) + LE32(0) + LE16(0x7FFF)}}},
        {"model.c3d", kImportCad3D, old::Cad3D(),
         {"Not a Cad-3D file: ", "Out of memory ", "Attempted to read past the end of the file at position: "},
         {{BE16(0x3D02) + BE16(2), BE16(0x3D02) + BE16(0xFFFF)}, {BE16(2) + BE16(0), BE16(0xFFFF) + BE16(0)}}},
        {"house.arc", kImportArchitrionII, old::ArchitrionII(),
         {"The file contains no blocks", "Out of memory ", "Attempted to read past the end of the file at position: "},
         {{LE16(0) + LE16(2), LE16(0) + LE16(0x7FFF)}, {LE16(0) + LE16(2), LE16(0) + LE16(0x8000)}}},
        {"model.quad", kImportQuadGeneric, old::Quad(),
         {"Out of memory ", "Attempted to read past the end of the file at position: "},
         {{BE16(21), BE16(79)}},
         {"inputFileType=QNMD"}},
        {"model.gen", kImportQuadGeneric, old::Generic(),
         {"Out of memory ", "Vertex out of range: ", "Read past last line of file: "},
         {{"NODES 4", "NODES 2000000000"}, {"POLYGONS 2\n3", "POLYGONS 2\n-3"}, {"3 0 2 3", "3 0 2 99999"}}},
        {"contours.gen", kImportQuadGeneric, old::Contours(),
         {"Out of memory ", "Read past last line of file: "},
         {{"4 1", "2000000000 1"}, {"4 1", "-4 1"}}},
        {"model.m3d", kImportMac3D, old::Mac3D(),
         {"Not a Mac3D export file: ", "Out of memory ", "Vertex out of range: ", "Edge out of range: ",
          "Read past last line of file: "},
         {{"\n4\n0", "\n2000000000\n0"}, {"\n5\n1 2", "\n-5\n1 2"}, {"3 1 2 5", "2000000000 1 2 5"}}},
        {"model.mc", kImportMacConcept, old::MacConcept(),
         {"Out of memory ", "Read past last line of file: ", "Not a MacConcept file: "}, {}},
        {"model.3dt", kImport3DTurbo, old::ThreeDTurbo(),
         {"Not a 3D Turbo file: ", "Out of memory ", "Read past last line of file: "},
         {{"L1 3", "L1 2000000000"}, {"L1 3", "L1 -3"}, {"1 4 3 1", "1 4 2000000000 1"}, {"S 1", "S 2000000000"}}},
        {"model.tw", kImportTWGES, old::TWGES(),
         {"Not a TWGES file: ", "Out of memory ", "Vertex out of range: ", "Bad number of lines: ",
          "Read past last line of file: "},
         {{"VC 4", "VC 2000000000"}, {"VC 4", "VC -4"}, {"LC 4", "LC 2000000000"}, {"PC 1", "PC 2000000000"}}},
        {"model.cub", kImportCubicomp, old::Cubicomp(),
         {"This is not a Cubicomp file", "Out of memory ", "Vertex out of range: ",
          "Attempted to read past the end of the file at position: "},
         {{LE16(7) + LE16(3), LE16(0xFFFF) + LE16(0xFFFF)}, {LE16(0xFFFC), LE16(0x8000)}}},
        {"head.cyb", kImportCyberware, old::Cyberware(), {"Out of memory ", "Attempted to read past the end of the file at position: "},
         {{"NLG=8", "NLG=2000000000"}, {"LGMAX=7", "LGMAX=-7"}, {"NLT=8", "NLT=70000"}}},
        {"model.3dmf", kImport3DMF, metafile,
         {"Big-endian 3DMF files cannot be read", "Out of memory "},
         {{mesh.substr(0, 12), mesh.substr(0, 8) + LE32(0xFFFFFFF0)},
          {trig.substr(0, 16), trig.substr(0, 8) + LE32(0x10000) + LE32(0x10000)},
          {patch.substr(0, 24), patch.substr(0, 16) + LE32(0xFFFFFFFF) + LE32(0xFFFFFFFF)},
          {patch.substr(0, 16), patch.substr(0, 8) + LE32(0x7FFFFFFF) + LE32(2)},
          {metafileToc.substr(0, 36), metafileToc.substr(0, 32) + LE32(0xFFFFFFFF)},
          {Obj("sbdv", LE32(0) + Floats({6, 3})), Obj("sbdv", LE32(0) + Floats({1e30f, -1e30f}))}}},
        {"model.3dgf", kImport3DGF, gf,
         {"Out of memory ", "Vertex out of range: ", "Attempted to read past the end of the file at position: "},
         {{BE16(4) + BE16(0), BE16(0xFFFF) + BE16(0)}, {BE16(3) + BE16(2) + BE16(1), BE16(0xFFFF) + BE16(0xFFFF) + BE16(3)},
          {BE32(3) + BE32(24), BE32(3) + BE32(0xFFFFFFF0)}}},
        {"scene.sc3", kImportSculpt3D, SceneFile(),
         {"Not an IFF file: ", "Wrong IFF file type: ", "VERT encountered twice: ", "No VERT records found: ",
          "Out of memory ", "Not enough memory to move name list: ",
          "Attempted to read past the end of the file at position: "},
         {{"Vert" + BE32(60), "Vert" + BE32(0x7FFFFFF0)}, {"LFac" + BE32(48), "LFac" + BE32(0xFFFFFFF0)},
          {BE16(3) + BE16(0xFFFF), BE16(0x7FFF) + BE16(0x7FFF)}}},
        {"object.iob", kImportSculpt3D, ImagineFile(),
         {"Not an IFF file: ", "Wrong IFF file type: ", "Polygon edge index out of range: ",
          "PNTS chunk found after EDGE chunk: ", "EDGE chunk found after FACE chunk: ", "Out of memory ",
          "Vertex out of range: ", "Attempted to read past the end of the file at position: "},
         {{"PNTS" + BE32(50) + BE16(4), "PNTS" + BE32(50) + BE16(0xFFFF)},
          {"EDGE" + BE32(22) + BE16(5), "EDGE" + BE32(0x7FFFFFFF) + BE16(0xFFFF)}}},
        {"model.s3d", kImportSuper3D,
         "object Wheel\norigin 10 0 0\nscale 2 2 2\n\n0;\tpolygon\t0\t0\t0\npolygon 1 0 0\npolygon 0 1 0\n"
         ":Wheel\nfill 65535 0 0\npen 0 0 65535\nstart 0 0 1\nline 1 0 1\npolygon 0 0 1\npolygon 1 0 1\n"
         "polygon 1 1 1\nobject Wheel\n\npoint 3 3 3\nreturn\n",
         {"Out of memory ", "Too many Super3D object placements: ", "Read past last line of file: "},
         {{"origin 10 0 0", "origin 1e300 -1e300 1e39"}, {"polygon 1 1 1", "polygon 99999999999 1 1"}}},
        {"model.dp", kImportDynaPerspective, dp,
         {"Not a DynaPerspective file: ", "Unsupported DynaPerspective version: ", "Out of memory ",
          "Read past last line of file: "},
         {{"0,10,0", "0,2000000000,1"}, {"0,10,0", "-5,-99999999999,0"}}},
        {"old.dp", kImportDynaPerspective, oldDP,
         {"Not a DynaPerspective file: ", "Unsupported DynaPerspective version: ", "Out of memory ",
          "Read past last line of file: "},
         {{"0,10,0", "0,2000000000,1"}, {"V1.5", "V2.0"}}},
        {"model.zm", kImportZoom, zoom,
         {"Object position out of range: ", "Point index out of range: ", "Face elements out of range: ",
          "Out of memory ", "Attempted to read past the end of the file at position: ",
          "Not a Zoom file, or cut short: "},
         {{BE32(8) + BE32(56), BE32(0x7FFFFFF0) + BE32(0x7FFFFFF0)}, {BE32(0) + BE32(7), BE32(0) + BE32(0xFFFFFFF9)},
          {BE16(3) + U8(0x40), BE16(0xFFFF) + U8(0x40)}}},
        {"model.sk", kImportSketch,
         "styleguide file 1\ndesign D {\n model = M\n}\nmodel M {\n world = Top\n}\n"
         "assembly Top {\n translation = [ 1 2 3 ]\n shape = {\n  components = { cube Box face F curve C }\n }\n}\n"
         "cube Box {\n material = { color = { value = [ 120 1 1 ] } }\n shape = {\n"
         "  vertices = { 0 0 0 0  1 1 0 0  2 0 1 0 }\n"
         "  face are { polygonalSurfaceFace { vertices = { 0 1 2 } } }\n }\n}\n"
         "face F {\n shape = {\n  perimeterVertices = { 0 0 0 1  10 0 0 1  10 10 0 1  0 10 0 1 }\n"
         "  holeVertices = { 4 4 0 1  6 4 0 1  6 6 0 1 }\n }\n}\n"
         "curve C {\n shape = {\n  numberOfControlVertices = 3\n  curveDegree = 2\n  smoothness = 4\n"
         "  controlVertices = { [ 0 0 0 1 ] [ 1 1 0 1 ] [ 2 0 0 1 ] }\n  knots = { 0 0 1 1 }\n }\n}\n",
         {"Out of memory ", "Vertex out of range: ", "Inline objects nested too deeply: ",
          "Assemblies nested too deeply: ", "Read past last line of file: "},
         {{"numberOfControlVertices = 3", "numberOfControlVertices = 2147483647"},
          {"numberOfControlVertices = 3", "numberOfControlVertices = -5"},
          {"smoothness = 4", "smoothness = 2000000000"},
          {"vertices = { 0 1 2 }", "vertices = { 0 -1 99999999999 }"}}},
        {"model.mps", kImportMPS,
         "65540 0 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n-65536 255 0 0\n3 0 0\n0 0 1\n1 0 1\n1 1 1\n"
         "-2\n0 0 2\n1 0 2\n0\n",
         {"Out of memory ", "Read past last line of file: "},
         {{"65540 0 0", "2147483647 0 0"}, {"3 0 0", "-2147483647 0 0"}, {"65540 0 0", "-2147483648 0 0"}}},
    };
}

bool IsFormatMessage(const Sample& sample, const std::string& message)
{
    // This general sentence is accepted for every sample, whether or not its own list has it.
    // rfind with position 0 can match only at the very start, so it serves as a test for a prefix.
    if (message.rfind("A problem was detected while importing the selected model file.\t", 0) == 0)
        return true;
    // Only the beginning is compared, because many messages end with a number or position that
    // depends on the damage: "Vertex out of range: " accepts any index after it.
    for (const char* beginning : sample.messages)
        if (message.rfind(beginning, 0) == 0)
            return true;
    return false;
}

// Judges one damaged copy. Damage may leave a file readable, so success and failure are both
// accepted, but each has to look right; a crash or any other exit code fails the test. The
// description in `what` is traced, so a failing run can be told from the many others.
void Check(const Sample& sample, const std::string& bytes, const std::string& what)
{
    SCOPED_TRACE(what);
    WriteWholeFile(sample.name, bytes);
    const std::string code = std::to_string(sample.code);
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = RunTool(ToolArguments(sample, code));
    // Wall-clock time for the whole run, including the start of the process. It catches a reader
    // that loops for as long as a spoiled count tells it to.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::vector<std::string> messages = ToolMessages(r.err);
    for (const std::string& message : messages)
        EXPECT_TRUE(IsFormatMessage(sample, message)) << message;
    // A reader may keep what it read before the damage, so a dump can come with a message, but
    // with one at most. Testing both the first and the last line of the dump shows that it was
    // written to its end.
    if (r.code == kToolSuccess) {
        EXPECT_EQ(r.out.rfind("model\n", 0), 0u);
        EXPECT_EQ(r.out.substr(r.out.size() - 4), "end\n");
        EXPECT_LE(messages.size(), 1u) << r.err;
    } else {
        // A refused import has to say why, and once only: no message and two messages both fail
        // here.
        EXPECT_EQ(r.code, kToolImportFailed) << r.err;
        EXPECT_EQ(messages.size(), 1u) << "one failure, one report: " << r.err;
    }
}

// Holds no state of its own; it puts both tests into one suite, and each test builds its own
// samples.
class FormatsDamageTest : public ::testing::Test {};

TEST_F(FormatsDamageTest, EveryReaderEndsWithADumpOrItsReport)
{
    // The vector returned by Samples lives until the loop ends, so the references to its entries
    // stay valid throughout.
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        // The file itself reads.
        WriteWholeFile(sample.name, sample.bytes);
        const std::string code = std::to_string(sample.code);
        const RunResult whole = RunTool(ToolArguments(sample, code));
        // If the undamaged file does not convert, results on its damaged copies mean nothing, so
        // the test stops here and later samples are not run either.
        ASSERT_EQ(whole.code, kToolSuccess) << whole.err;
        EXPECT_EQ(whole.err, "");

        // Spreads at most 40 cuts evenly over the file, and the added 1 keeps the step above zero
        // for files shorter than 40 bytes. The 1052-byte binary.obj gives 1052 / 40 + 1 = 27, so
        // the cuts run 0, 27, 54 and so on up to 1026. The first copy is empty, and the whole file
        // is not repeated.
        const size_t step = sample.bytes.size() / 40 + 1;
        for (size_t length = 0; length < sample.bytes.size(); length += step)
            Check(sample, sample.bytes.substr(0, length), "cut at " + std::to_string(length));
        // The generator restarts from 7 for each sample, so a failing "flip" number names the same
        // damage on every run, and adding a sample does not alter the flips of the others.
        uint32_t seed = 7;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            std::string damaged = sample.bytes;
            // The mask lies between 1 and 255 and is never 0, so the byte does change. In the
            // first round the seed becomes 3429651764; for the 1052-byte binary.obj that picks
            // byte 909 and the mask 216. The remainder needs a sample that is not empty.
            damaged[(seed >> 8) % damaged.size()] ^= char(1 + (seed >> 3) % 255);
            Check(sample, damaged, "flip " + std::to_string(i));
        }
        for (const auto& count : sample.counts) {
            std::string changed = sample.bytes;
            // Only the first match is changed, which is why many of the texts include the values
            // next to the count: a bare number would often match somewhere earlier.
            const size_t at = changed.find(count.first);
            // A text no longer found in its sample would leave the file undamaged and the case
            // without meaning, so an edit to a sample that loses it stops the test.
            ASSERT_NE(at, std::string::npos) << count.second;
            // The new text may be longer or shorter than the old one, in which case everything
            // behind it moves. Each replacement starts from the valid bytes, so a run has one
            // spoiled place only.
            changed.replace(at, count.first.size(), count.second);
            Check(sample, changed, "count " + count.second);
        }
    }
}

}  // namespace

// A file cut in half, in the formats that declare the counts or sizes of what follows: the
// reader says that the file ends before them, with its read-past-end message, and keeps what
// it read (the tool then dumps it) or fails with that one message.
TEST_F(FormatsDamageTest, AFileCutInHalfSaysItEndsEarly)
{
    const char* const binary = "Attempted to read past the end of the file at position: ";
    const char* const text = "Read past last line of file: ";
    // The keys must be spelled exactly as the names in Samples. Samples not listed here are left
    // out of this test.
    const std::map<std::string, const char*> expected = {
        {"model.3ds", binary}, {"model.lwo", binary},  {"layers.lwo", binary},
        {"scene.sc3", binary}, {"object.iob", binary}, {"model.dxf", binary},
        {"model.dxb", binary}, {"ezdxf.dxf", binary},  {"ezdxf.dxb", binary},
        {"model.off", text},   {"model.geo", text},    {"model.3dgf", binary},
        {"binary.obj", binary}, {"model.c3d", binary}, {"head.cyb", binary},
    };
    size_t seen = 0;
    for (const Sample& sample : Samples()) {
        const auto found = expected.find(sample.name);
        if (found == expected.end())
            continue;
        ++seen;
        SCOPED_TRACE(sample.name);
        // Where the middle falls depends on the sample: half of the 1052-byte binary.obj is 526
        // bytes, still inside its 888-byte header.
        WriteWholeFile(sample.name, sample.bytes.substr(0, sample.bytes.size() / 2));
        const std::string code = std::to_string(sample.code);
        const RunResult r = RunTool(ToolArguments(sample, code));
        const std::vector<std::string> messages = ToolMessages(r.err);
        // Exactly one message is required before the next line reads messages[0], which would not
        // exist in an empty list.
        ASSERT_EQ(messages.size(), 1u) << r.err;
        EXPECT_EQ(messages[0].rfind(found->second, 0), 0u) << messages[0];
        if (r.code == kToolSuccess)
            EXPECT_EQ(r.out.rfind("model\n", 0), 0u);
        else
            EXPECT_EQ(r.code, kToolImportFailed);
    }
    // A renamed or removed sample would otherwise be skipped without notice; comparing the counts
    // makes its entry in the map fail the test.
    EXPECT_EQ(seen, expected.size());
}
