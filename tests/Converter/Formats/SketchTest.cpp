// Sketch scenes: the language reader's rules on languages laid out record by record, and
// whole scenes written by hand against the converter's own language and prelude, read through
// the import: groups, geometry builders, materials and the files that end in a message.

#include "DXFText.h"
#include "OldFormatBytes.h"

#include "Sketch/StyleGuide.h"

#include "GroupAttributes.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

using namespace fact;
using namespace styleguide;

namespace {

// Four letters of code, then two names with a length byte before each. A missing second name still
// has its length byte of 0, so Record("INTG", "n") is 7 bytes. One byte holds the length, which
// suits the short names used here.
std::string Record(const std::string& code, const std::string& first, const std::string& second = "")
{
    return code + char(first.size()) + first + char(second.size()) + second;
}

// A small language of its own: one type with an attribute of each kind the rules touch.
const std::string kThingLanguage = Record("OBJT", "thing") + Record("INTG", "n") +
                                   Record("VECT", "v") + Record("BOOL", "b") +
                                   Record("STRG", "s") + Record("OBJR", "other", "thing") +
                                   Record("OBJR", "any", "");

// Drives the language reader directly, without an import around it, so the set-up has to provide
// the model memory that the reader draws on. Each test gets its own fixture and with it an empty
// database.
class StyleGuideTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        // Some of these tests end with the abort state set, and the ones that use Parsed expect it
        // clear.
        ClearAborted();
        // The language and the objects are charged to the model memory, as the test of too little
        // memory shows.
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    }

    // Loads the language first, since the text can be read only against its types, then reads the
    // text as a file; true as the last argument of ParseText would make it the prelude. Failures
    // are recorded without ending the test. Meant for one call in a test, as it fills the
    // fixture's own database.
    Database& Parsed(const std::string& text, const std::string& language = kThingLanguage)
    {
        EXPECT_TRUE(db.LoadLanguage(reinterpret_cast<const unsigned char*>(language.data()),
                                    language.size()));
        db.ParseText(text, false);
        EXPECT_FALSE(IsAborted()) << Shown();
        return db;
    }

    // The index in the order of the definitions is what the database's lookups take. The first of
    // several objects with the same name wins, and -1 means that none has it.
    int32_t Named(const std::string& name) const
    {
        for (size_t i = 0; i < db.Objects().size(); ++i)
            if (db.Objects()[i].name == name)
                return int32_t(i);
        return -1;
    }

    // An attribute without values comes back as a null pointer or an empty list; both give an
    // empty result here, so a test can compare either with {}.
    std::vector<double> Ints(const std::string& object)
    {
        std::vector<double> result;
        if (const std::vector<Value>* values = db.Values(Named(object), "n", Code("INTG")))
            for (const Value& v : *values)
                result.push_back(v.numbers[0]);
        return result;
    }

    std::vector<double> Vect(const std::string& object)
    {
        double v[3];
        db.Vector(Named(object), "v", v);
        return {v[0], v[1], v[2]};
    }

    Database db;
};

// Damaged or odd languages still load: LoadLanguage succeeds in each case, and what is checked is
// which attributes the last type ends up with.
TEST_F(StyleGuideTest, RecordsEndAtTheirDataAndUnknownCodesAreIgnored)
{
    struct Case {
        const char* what;
        std::string language;
        std::vector<std::string> attributes;  // of the last type
    };
    // "early" comes before there is a type to hold it and must not turn up in "thing". The cases
    // add their records behind a sound type, so "n" is expected in each.
    const std::string head = Record("INTG", "early") + Record("OBJT", "thing") + Record("INTG", "n");
    // In the last two cases the length byte promises more than is left: 9 bytes with 2 present,
    // and 4 with 1 present. The name is then empty rather than cut, but the attribute itself is
    // kept, as its code was whole.
    const std::vector<Case> cases = {
        {"an attribute before the first type and an unknown code", head + Record("ABCD", "x") +
                                                                         Record("FLOT", "f"),
         {"n", "f"}},
        {"a code cut short reads as four question marks", head + "FLO", {"n"}},
        {"a first name past the end reads empty", head + "FLOT" + char(9) + "ab", {"n", ""}},
        {"a second name past the end reads empty", head + "VECT" + char(1) + "v" + char(4) + "x",
         {"n", "v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database d;
        ASSERT_TRUE(d.LoadLanguage(reinterpret_cast<const unsigned char*>(c.language.data()),
                                   c.language.size()));
        ASSERT_EQ(d.Types().size(), 1u);
        std::vector<std::string> names;
        for (const Attribute& a : d.Types()[0].attributes)
            names.push_back(a.name);
        EXPECT_EQ(names, c.attributes);
    }
}

// An empty type name, as "any" has in kThingLanguage, is accepted as a reference to any type; a
// name that no type carries ends the loading. LoadLanguage is called directly because Parsed
// expects success.
TEST_F(StyleGuideTest, AReferenceToAnUndeclaredTypeIsABadObjectReference)
{
    const std::string language = Record("OBJT", "thing") + Record("OBJR", "link", "missing");
    EXPECT_FALSE(db.LoadLanguage(reinterpret_cast<const unsigned char*>(language.data()),
                                 language.size()));
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Shown(), "Bad object reference \"missing\" in object \"thing\"\n");
}

TEST_F(StyleGuideTest, ValueListsAndBracketedValues)
{
    // Braces hold a list of values, brackets a single one. So { 1 2 3 } gives an integer attribute
    // three values, while [ 1 2 3 ] gives the vector one value of three numbers, and [ 7 8 9 ]
    // gives an integer just the 7.
    Parsed("thing A {\n n = { 1 2 3 }\n v = [ 1 2 3 ]\n}\n"
           "thing B {\n v = [ 1 2 ]\n n = [ 7 8 9 ]\n}\n"
           "thing C {\n v = 4 5 6\n n=3\n}\n");
    EXPECT_EQ(Ints("A"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(db.Count(Named("A"), "v", Code("VECT")), 1u);
    EXPECT_EQ(Vect("A"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Vect("B"), (std::vector<double>{1, 2, 0})) << "a list that ends early";
    EXPECT_EQ(Ints("B"), (std::vector<double>{7})) << "the tokens after the needed one are skipped";
    EXPECT_EQ(Vect("C"), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(Ints("C"), (std::vector<double>{})) << "n=3 is one token, which names nothing";
}

TEST_F(StyleGuideTest, BooleansStringsAndUnnamedObjects)
{
    // Covers both spellings of a boolean, a quoted text with a blank in it, an empty text, and a
    // definition without a name.
    Parsed("thing T {\n b = true\n s = \"two words\"\n}\nthing O {\n b = 1\n s = \"\"\n}\n"
           "thing {\n n = 5\n}\n");
    EXPECT_FALSE(db.Bool(Named("T"), "b")) << "true reads as 0";
    EXPECT_TRUE(db.Bool(Named("O"), "b"));
    EXPECT_EQ(db.Values(Named("T"), "s", Code("STRG"))->front().text, "two words");
    EXPECT_EQ(db.Values(Named("O"), "s", Code("STRG"))->front().text, "\"\"")
        << "two quotes stay in the file";
    EXPECT_GE(Named("\"\""), 0) << "an unnamed definition in the file";
    EXPECT_EQ(db.Prototype(0), -1) << "is no prototype";
    // With neither a value of its own nor a prototype behind it, an integer reads as 0.
    EXPECT_EQ(db.Int(Named("T"), "n"), 0);

    db.ParseText("thing {\n n = 9\n}\n", true);
    // A prototype only as the type's first object: a new database with the prelude first.
    Database fresh;
    ASSERT_TRUE(fresh.LoadLanguage(reinterpret_cast<const unsigned char*>(kThingLanguage.data()),
                                   kThingLanguage.size()));
    fresh.ParseText("thing {\n n = 9\n s = \"\"\n}\n", true);
    fresh.ParseText("thing X {\n b = 1\n}\n", false);
    // The prelude's nameless object is the first of its type and so becomes the prototype, with
    // index 0; X follows as 1. The prelude has to be parsed before the file for this.
    ASSERT_EQ(fresh.Prototype(0), 0);
    EXPECT_EQ(fresh.Objects()[0].name, "");
    EXPECT_EQ(fresh.Int(1, "n"), 9) << "what X leaves out comes from the prototype";
    EXPECT_EQ(fresh.Values(1, "s", Code("STRG"))->front().text, "") << "two quotes in the prelude";
}

TEST_F(StyleGuideTest, LikeFollowsObjectsAndALoopEndsWithoutAValue)
{
    // C reaches its value through B and A. P and Q point at each other, so a lookup that just
    // followed the links would not end; it has to give up without a value, the same result as for
    // R, whose target does not exist.
    Parsed("thing A {\n n = 4\n}\nthing B {\n n like thing A\n}\nthing C {\n n like thing B\n}\n"
           "thing P {\n n like thing Q\n}\nthing Q {\n n like thing P\n}\n"
           "thing R {\n n like thing Nobody\n}\n");
    EXPECT_EQ(db.Int(Named("C"), "n"), 4) << "through two objects";
    EXPECT_EQ(db.Count(Named("P"), "n", Code("INTG")), 0u);
    EXPECT_EQ(db.Count(Named("R"), "n", Code("INTG")), 0u);
}

TEST_F(StyleGuideTest, SkippedDefinitionsAndAttributes)
{
    // What the reader does not know has to be passed over up to the right token, or the next
    // definition is lost. A stands behind an undeclared type with nested braces, and the n of C
    // behind several other forms of attribute, one with a lone { between brackets that must not
    // open a block.
    Parsed("widget W {\n a = { { b } }\n}\nthing A {\n n = 1\n}\n"
           "thing NoBody thing B {\n n = 2\n}\n"
           "thing C {\n colour = [ 1 2 { ]\n other are { thing X }\n later like thing A\n"
           " where in file here.sk\n n = 3\n}\n");
    EXPECT_EQ(Ints("A"), (std::vector<double>{1})) << "the undeclared type's nested braces";
    EXPECT_EQ(Named("B"), -1) << "a definition without { takes its type, name and one more";
    EXPECT_EQ(Named("NoBody"), -1);
    EXPECT_EQ(Ints("C"), (std::vector<double>{3}));
}

TEST_F(StyleGuideTest, ReferencesNamedInlineAndOfAnyType)
{
    // "other" names B without its type and before B is defined. The list under "any" mixes a plain
    // name, a name of two words in brackets, an undeclared type and an object defined on the spot,
    // so the stored references are 0, 1 and 2 with the undeclared one not counted.
    Parsed("thing A {\n other = B\n any are { thing B thing [ Two Words ] widget skipped thing { n = 8 } }\n}\n"
           "thing B {\n n = 2\n}\nthing [ Two Words ] {\n n = 3\n}\n");
    const int32_t a = Named("A");
    EXPECT_EQ(db.Reference(a, "other", "thing", 0), Named("B"));
    ASSERT_EQ(db.ReferenceCount(a, "any", ""), 3u) << "the undeclared type stores nothing";
    EXPECT_EQ(db.Reference(a, "any", "", 1), Named("Two Words"));
    EXPECT_EQ(db.Int(db.Reference(a, "any", "", 2), "n"), 8) << "an inline object";
    // Asking for a type that the language lacks finds no references, while the empty type name
    // used above matches them all.
    EXPECT_EQ(db.ReferenceCount(a, "any", "nothing"), 0u);
}

TEST_F(StyleGuideTest, TooLittleMemoryAndTooDeepNesting)
{
    // The language takes 3392 bytes of the model memory, each object 280 and 12 a slot.
    void* taken = nullptr;
    // Leaves 4300 bytes free. The language takes 3392 of them, and the remaining 908 hold at most
    // three objects of 280 bytes, so D at the latest does not fit. The 280 in the message is the
    // size that was asked for.
    ASSERT_TRUE(AllocFromTop(int32_t(FreeModelBytes() - 4300), &taken));
    EXPECT_TRUE(db.LoadLanguage(reinterpret_cast<const unsigned char*>(kThingLanguage.data()),
                                kThingLanguage.size()));
    db.ParseText("thing A {\n}\nthing B {\n}\nthing C {\n}\nthing D {\n}\n", false);
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Shown(), "Out of memory reading object: 280\n");

    // The second half needs a fresh start: full model memory, no abort and no earlier message,
    // since Shown is compared whole. It also uses a new database, because the first was charged to
    // the memory given back here.
    FreeModelMemory();
    ClearAborted();
    sink.messages.clear();
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    // The 200 levels are never closed. The reader is expected to stop at its limit of 64, well
    // before the end of the text.
    std::string deep = "thing A {\n";
    for (int i = 0; i < 200; ++i)
        deep += " other = {\n";
    Database d;
    ASSERT_TRUE(d.LoadLanguage(reinterpret_cast<const unsigned char*>(kThingLanguage.data()),
                               kThingLanguage.size()));
    d.ParseText(deep, false);
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Shown(), "Inline objects nested too deeply: 64\n");
}

// Scenes through the import, with the converter's language and prelude.
class SketchTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        // Sharing is off, as in the other session-based tests of converter formats that look at
        // single coordinates.
        state->shareCoordinates = 0;
    }

    // The definitions in extra follow the scene that refers to them, so the tests also rely on
    // names being found that are defined later in the file.
    bool ImportScene(const std::string& parts, const std::string& extra = "")
    {
        return Import(Scene(parts) + extra, kImportSketch, "model.sk");
    }

    // A design whose top assembly holds the components given (inside "components = { }").
    static std::string Scene(const std::string& components)
    {
        // The import is led from the design to its model, from there to the world "Top", and then
        // to the components. A part that is defined but not reached this way has no place in the
        // scene.
        return "styleguide file 1\n\ndesign D {\n model = M\n}\nmodel M {\n world = Top\n}\n"
               "assembly Top {\n shape = {\n  components = { " +
               components + " }\n }\n}\n";
    }

    // Walks the model's list of groups; an index past the end gives null, which a test can check
    // before it uses the group.
    ModelGroup* Group(size_t index) const
    {
        ModelGroup* g = gModelMemory.firstGroup;
        for (size_t i = 0; g && i < index; ++i)
            g = g->next;
        return g;
    }

    // Holds the converter's language and prelude open for the imports; the last test closes it to
    // take them away.
    ApplicationResources resources;
};

// Each vertex is its number followed by three coordinates: 0 is (1, 2, 3), 1 is (4, 5, 6) and 2 is
// (7, 8, 10). The face picks them by number, giving one triangle whose coordinates all differ, so
// that a wrong exchange of axes shows.
const char* const kBox =
    "cube Box {\n"
    " shape = {\n"
    "  vertices = { 0 1 2 3  1 4 5 6  2 7 8 10 }\n"
    "  face are { polygonalSurfaceFace { vertices = { 0 1 2 } } }\n"
    " }\n"
    "}\n";

TEST_F(SketchTest, TheTopAssemblyExchangesYAndZ)
{
    ASSERT_TRUE(ImportScene("cube Box", kBox)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    // The assembly becomes a group of its own, with its name in parentheses and no polygons, and
    // the cube a child of it.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "(Top)");
    EXPECT_EQ(groups[0].polygons.size(), 0u);
    EXPECT_EQ(Group(0)->info.childCount, 1);
    EXPECT_EQ(Group(0)->info.descendantCount, 1);
    EXPECT_EQ(groups[1].name, "Box");
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    EXPECT_TRUE(SameCycle(groups[1].polygons[0].vertices, {{1, 3, 2}, {4, 6, 5}, {7, 10, 8}}));
    EXPECT_EQ(Group(0)->info.positionMatrix.m[1][2], 1.0) << "the top group keeps the exchange";
    EXPECT_TRUE(IsIdentityMatrix(&Group(1)->info.positionMatrix));

    // With a single group there is no assembly group left to carry the exchange of y and z, so the
    // same coordinates must come out with an identity matrix and no descendants.
    state->singleGroup = 1;
    ASSERT_TRUE(ImportScene("cube Box", kBox)) << Shown();
    ASSERT_EQ(ModelGroups().size(), 1u);
    EXPECT_TRUE(SameCycle(ModelGroups()[0].polygons[0].vertices, {{1, 3, 2}, {4, 6, 5}, {7, 10, 8}}));
    EXPECT_TRUE(IsIdentityMatrix(&Group(0)->info.positionMatrix)) << "nothing left to exchange";
    EXPECT_EQ(Group(0)->info.descendantCount, 0);
}

TEST_F(SketchTest, PartsThatBuildNothing)
{
    // A plane leaves no group, a cube without its shape builds nothing: nothing is read.
    EXPECT_FALSE(ImportScene("plane Ground cube Empty", "plane Ground {\n}\ncube Empty {\n}\n"));
    EXPECT_EQ(Shown(), "A problem was detected while importing the selected model file.\t"
                       "No information was read from the file\n");
    // The assembly alone is not enough, as the way into a scene starts at a design.
    EXPECT_FALSE(Import("styleguide file 1\nassembly Alone {\n}\n", kImportSketch, "model.sk"))
        << "a file without a design";
}

TEST_F(SketchTest, TheOwnPlacementOfPartsAndAssemblies)
{
    // Vertex 0, (1, 0, 0), is scaled to 2 and then moved to 12; moving before scaling would give
    // 22. Vertex 1, (0, 1, 0), becomes (10, 2, 0) and, after the exchange, (10, 0, 2).
    const std::string parts =
        "assembly Moved {\n translation = [ 10 0 0 ]\n shape = {\n  components = { cube Box }\n }\n}\n"
        "cube Box {\n scale = [ 2 2 2 ]\n"
        " shape = {\n  vertices = { 0 1 0 0  1 0 1 0  2 0 0 1 }\n"
        "  face are { polygonalSurfaceFace { vertices = { 0 1 2 } } }\n }\n}\n";
    ASSERT_TRUE(ImportScene("assembly Moved", parts)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(Group(0)->info.descendantCount, 2);
    // Scaled by 2, moved by 10 along x, then y and z exchanged.
    EXPECT_TRUE(SameCycle(groups[2].polygons[0].vertices, {{12, 0, 0}, {10, 0, 2}, {10, 2, 0}}));
}

TEST_F(SketchTest, AnAssemblyInsideItselfIsLeftOut)
{
    // Top holds Inner, which names Top again. Following that reference would never end, so it is
    // dropped, but the cube listed after it must still be built: three groups remain.
    const std::string parts =
        "assembly Inner {\n shape = {\n  components = { assembly Top cube Box }\n }\n}\n" + std::string(kBox);
    ASSERT_TRUE(ImportScene("assembly Inner", parts)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].name, "(Inner)");
    EXPECT_EQ(groups[2].name, "Box");
}

TEST_F(SketchTest, CurveSegments)
{
    // A straight line from x = 0 to x = 6 with control vertices of four numbers, x, y, z and a
    // weight. The knots number control vertices + degree - 1, here 2 + 1 - 1 = 2, and the other
    // curves and surfaces of these tests that give knots follow the same count.
    const std::string curve =
        "curve Line {\n shape = {\n  numberOfControlVertices = 2\n  curveDegree = 1\n"
        "  controlVertices = { [ 0 0 0 1 ] [ 6 0 0 1 ] }\n  knots = { 0 1 }\n }\n}\n";
    struct Case {
        int32_t setting;
        size_t lines;
    };
    EXPECT_EQ(state->curveSegments, 40) << "the default setting";
    // Each segment is filed as a polygon of its own, so the count of polygons is the number of
    // segments. A setting of 0 does not mean no lines: this curve then gets six.
    for (const Case c : {Case{40, 40}, Case{0, 6}, Case{3, 3}}) {
        SCOPED_TRACE(c.setting);
        state->curveSegments = c.setting;
        ASSERT_TRUE(ImportScene("curve Line", curve)) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[1].polygons.size(), c.lines);
    }
}

TEST_F(SketchTest, FacesWithHolesAndSkippedCurves)
{
    // The same hole as a polygon and as a closed curve of degree 1 in four segments (one for
    // each of its spans); the outer curves of one control vertex and of degree 0 are passed
    // over.
    const std::string curves =
        "curveShape One {\n numberOfControlVertices = 1\n curveDegree = 1\n}\n"
        "curveShape Flat {\n numberOfControlVertices = 3\n curveDegree = 0\n}\n"
        "curveShape Ring {\n numberOfControlVertices = 5\n curveDegree = 1\n"
        " controlVertices = { [ 4 4 0 1 ] [ 6 4 0 1 ] [ 6 6 0 1 ] [ 4 6 0 1 ] [ 4 4 0 1 ] }\n"
        " knots = { 0 1 2 3 4 }\n}\n";
    for (const char* hole : {"holeVertices = { 4 4 0 1  6 4 0 1  6 6 0 1  4 6 0 1 }",
                             "hole = Ring"}) {
        SCOPED_TRACE(hole);
        // The ring has five control vertices, the last equal to the first, and so four spans. Four
        // segments put one on each span, which yields the same four corners as the hole given as a
        // polygon.
        state->curveSegments = 4;
        const std::string face = std::string("face F {\n shape = {\n") +
                                 "  perimeterVertices = { 0 0 0 1  10 0 0 1  10 10 0 1  0 10 0 1 }\n  " +
                                 hole + "\n  perimeter are { curveShape One curveShape Flat }\n }\n}\n";
        ASSERT_TRUE(ImportScene("face F", face + curves)) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 2u);
        ASSERT_EQ(groups[1].polygons.size(), 1u) << "the hole joined into its face";
        EXPECT_EQ(groups[1].polygons[0].vertices.size(), 10u) << "4 + 4 and the bridge's two";
    }
}

TEST_F(SketchTest, SurfaceOfDegreesThreeAndTwo)
{
    // The control vertices are listed with v running fastest: three for each of the four steps in
    // u, 12 in all.
    std::string net;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            net += "[ " + std::to_string(i) + " " + std::to_string(k) + " 0 1 ] ";
    const std::string surface =
        "surface S {\n shape = {\n  numControlVerticesInU = 4\n  numControlVerticesInV = 3\n"
        "  uDegree = 3\n  vDegree = 2\n  controlVertices = { " + net + "}\n"
        "  uKnots = { 0 0 0 1 1 1 }\n  vKnots = { 0 0 1 1 }\n }\n}\n";
    // Two segments in each direction make 2 x 2 = 4 polygons.
    state->curveSegments = 2;
    ASSERT_TRUE(ImportScene("surface S", surface)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[1].polygons.size(), 4u);
    // The corners of the net are on the surface (exchanged y and z).
    std::vector<Point> corners;
    // The net runs from 0 to 3 in u, which is x, and from 0 to 2 in v, which the exchange has
    // moved to z. The knots repeat at both ends as often as the degree, so the surface starts and
    // ends exactly at the corner control vertices.
    for (const Point& p : groups[1].coordinates)
        if ((p.x == 0 || p.x == 3) && (p.z == 0 || p.z == 2))
            corners.push_back(p);
    EXPECT_EQ(corners.size(), 4u);
}

TEST_F(SketchTest, Materials)
{
    // The colour is hue, saturation and value, so [ 0 1 1 ] is red and [ 240 1 1 ] blue. "Kept"
    // inherits although it names Blue, and must stay red. "True" spells the flag as a word, which
    // does not count as set, and names no material itself.
    const std::string parts =
        "assembly Red {\n material = {\n  color = { value = [ 0 1 1 ] }\n"
        "  specularColorSource = 0.5\n  specularFraction = 1\n  transparency = 0.2\n }\n"
        " shape = {\n  components = { cube Kept cube True }\n }\n}\n"
        "cube Kept {\n materialInherited? = 1\n material = Blue\n"
        " shape = {\n  vertices = { 0 0 0 0  1 1 0 0  2 0 1 0 }\n"
        "  face are { polygonalSurfaceFace { vertices = { 0 1 2 } } }\n }\n}\n"
        "cube True {\n materialInherited? = true\n"
        " shape = {\n  vertices = { 0 0 0 0  1 1 0 0  2 0 1 0 }\n"
        "  face are { polygonalSurfaceFace { vertices = { 0 1 2 } } }\n }\n}\n"
        "material Blue {\n color = { value = [ 240 1 1 ] }\n}\n";
    ASSERT_TRUE(ImportScene("assembly Red", parts)) << Shown();
    // The groups are the top one, Red, Kept and True in this order. The check on the last also
    // covers the ones before it, which are used through their pointers below.
    ASSERT_NE(Group(3), nullptr);
    const GroupAttributes& red = Group(1)->attributes;
    EXPECT_EQ(red.groupColour, 0xFFFF0000u);
    EXPECT_EQ(red.colour3 & 0xFFFFFF, 0xFF8080u) << "half the colour, half white";
    // The transparency of 0.2 gives 0.2 x 255 = 51 = 0x33 in each colour byte, and the rest, 204 =
    // 0xCC, in the top byte.
    EXPECT_EQ(red.levelColour1, 0xCC333333u);
    const GroupAttributes& kept = Group(2)->attributes;
    EXPECT_EQ(kept.groupColour, red.groupColour) << "the parent's record is kept";
    EXPECT_EQ(kept.colour3, red.colour3);
    EXPECT_EQ(ModelGroups()[2].polygons[0].colour, 0xFFFF0000u);
    // true reads as false: the prelude's grey material.
    EXPECT_EQ(Group(3)->attributes.groupColour, 0xFFCCCCCCu);
}

TEST_F(SketchTest, ScenesThatEndInAMessage)
{
    struct Case {
        const char* what;
        std::string parts;
        std::string message;
    };
    // In the first two cases { 0 1 2 3 } defines vertex 0 alone, so 1 is already past the end, and
    // -4 is reported as it stands in the file. In the last, a curve of degree 2 would need three
    // control vertices and has two.
    const std::vector<Case> cases = {
        {"an index past the vertices",
         "cube Box {\n shape = {\n  vertices = { 0 1 2 3 }\n"
         "  face are { polygonalSurfaceFace { vertices = { 0 1 } } }\n }\n}\n",
         "Vertex out of range: 1"},
        {"a negative index",
         "cube Box {\n shape = {\n  vertices = { 0 1 2 3 }\n"
         "  face are { polygonalSurfaceFace { vertices = { 0 -4 } } }\n }\n}\n",
         "Vertex out of range: -4"},
        {"a curve of too high a degree",
         "curve Box {\n shape = {\n  numberOfControlVertices = 2\n  curveDegree = 2\n }\n}\n",
         "Out of memory creating NURB: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text before the first brace, such as "cube Box", is the type and name by which the
        // scene refers to the part, so it serves as the component as well.
        const std::string name = c.parts.substr(0, c.parts.find(" {"));
        EXPECT_FALSE(ImportScene(name, c.parts));
        EXPECT_EQ(Shown(), c.message + "\n");
    }
}

TEST_F(SketchTest, TokensEndAtBlanksAndTabsOnly)
{
    // "1,2" is one token, which reads as the number 1; a tab separates like a blank.
    const std::string parts =
        "cube Box {\n shape = {\n  vertices = { 0\t1,2 2 3  1 4 5 6  2 7 8 10 }\n"
        "  face are { polygonalSurfaceFace { vertices = { 0 1 2 } } }\n }\n}\n";
    // Vertex 0 reads as 1, 2, 3 and is exchanged to (1, 3, 2). If the comma separated numbers, it
    // would be 1, 2, 2, and the 3 would be taken for the number of the next vertex.
    ASSERT_TRUE(ImportScene("cube Box", parts)) << Shown();
    EXPECT_EQ(ModelGroups()[1].coordinates[0], (Point{1, 3, 2}));
}

TEST_F(SketchTest, WithoutTheLanguageNothingIsRead)
{
    // The same scene imports well in an earlier test, so the failure here comes from the closed
    // resources alone.
    resources.Close();
    EXPECT_FALSE(ImportScene("cube Box", kBox));
    EXPECT_EQ(LastError(), "Could not load StyleGuide language resource");
    EXPECT_EQ(LastErrorCode(), -199) << "the resource reader's error: not in the map";
    EXPECT_EQ(Shown(), "Map inconsistent with operations\n");
}

}  // namespace
