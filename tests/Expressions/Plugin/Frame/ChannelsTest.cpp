// Channels by name, automatic linking, virtual channels and custom channels.

#include <cstring>

#include "Channels.h"
#include "EditorLink.h"
#include "FrameFixture.h"
#include "PString.h"
#include "SourceList.h"
#include "SavedData.h"

namespace {

// The names overlap on purpose. Two objects are called cube, and only the first has more than a
// position. It has a color in each of two groups, told apart by the LABL channels 300 and 400.
// Channel 5002 lies far behind the others.
const char kScene[] = R"(frames 10
object cube CRSS
channel 101 CORD position = 1 2 3
channel 103 REAL X = 4
channel 104 REAL Y = 5
channel 105 REAL Z = 6
channel 300 LABL Material
channel 301 CRGB color group 300 = 255 0 0
channel 400 LABL Paint
channel 401 CRGB color group 400 = 0 255 0
channel 5002 REAL far = 7
object cube CRSS
channel 101 CORD position = 0 0 0
object lamp LITE
channel 401 CRGB color = 1 2 3
plugin rv
)";

class Channels : public FrameTest {
 protected:
  PluginDataRec* d = nullptr;
  void Begin(const std::string& scene = kScene) {
    MakeHost(scene);
    d = Data(Start("rv"));
  }
  // Gives the channel number, or the negated error code when the lookup fails, so one number can
  // be compared in both cases: -37 means error 37.
  int32_t Find(const std::string& name) {
    ChannelRec rec{};
    unsigned char p[256];
    CToPString(name.c_str(), p);
    if (!FindChannelByName(d, p, &rec)) return -d->lastCalculatorError.ID;
    return rec.chanID.channelnum;
  }
};

TEST_F(Channels, NamesFindTheirChannelThroughGroupsAndMembers) {
  Begin();
  EXPECT_EQ(101, Find("cube.position"));
  // A member at the end selects part of the value, so the channel found is still the whole
  // position.
  EXPECT_EQ(101, Find("cube.position.X"));
  EXPECT_EQ(301, Find("cube.Material.color"));
  EXPECT_EQ(301, Find("cube.color"));  // the first one; its group need not be named
  EXPECT_EQ(401, Find("cube.Paint.color"));
  EXPECT_EQ(5002, Find("cube.far"));  // behind an empty block
  EXPECT_EQ(-38, Find("cube.Texture.color"));  // a group the path names and the channel lacks
  EXPECT_EQ("channel not found: color (objectname: cube)", std::string(d->lastCalculatorError.explanationString));
  EXPECT_EQ(-36, Find("cube"));
  EXPECT_EQ("no dot in variablename", std::string(d->lastCalculatorError.explanationString));
  EXPECT_EQ(-37, Find("ghost.position"));
  EXPECT_EQ("object not found: ghost", std::string(d->lastCalculatorError.explanationString));
  ChannelRec rec{};
  // The first byte is the length: 0x0E is 14, the size of "cube#.position". The literal is split
  // because the c of cube is a hex digit and would otherwise join the escape.
  unsigned char hashed[] = "\x0E" "cube#.position";
  ASSERT_TRUE(FindChannelByName(d, hashed, &rec));
  // The # is not part of the object name that the record keeps.
  EXPECT_EQ("cube", Text(rec.objectname));
}

TEST_F(Channels, AutolinkLinksEveryDottedNameOutsideCommentsAndStrings) {
  Begin();
  const char text[] =
      "s = \"lamp.color\"; // cube.far\r/* lamp.color */ p = cube.position.Y + cube.far;\r"
      "this_rv.speed = 2; this_rv.dir.X = 1; this_rv.v.Y.X = 3;";
  SetExpressionText(d, text, uint32_t(std::strlen(text)));
  ASSERT_TRUE(autolink(d));
  std::vector<std::string> names;
  for (int32_t i = 0; i < d->numSources; ++i) names.push_back(Text(d->sources[i].variablename));
  // The sources come out sorted by name and not in the order of the text. cube.far is here for its
  // use in the second line, and lamp.color, met only in a string and a comment, is absent.
  EXPECT_EQ((std::vector<std::string>{"cube.far", "cube.position", "this_rv.dir", "this_rv.speed", "this_rv.v"}),
            names);
  // Only the this_rv names create custom channels. These keep the order in which the text uses
  // them, so speed comes before dir, with numbers from 2000 and ids from 1.
  ASSERT_EQ(3, d->numTempChannels);
  EXPECT_EQ("speed", Text(d->tempChannels[0].channelname));
  EXPECT_EQ(1, d->tempChannels[0].channeltype);
  EXPECT_EQ(2000, d->tempChannels[0].channelnum);
  EXPECT_EQ(1, d->tempChannels[0].channeluniqueID);
  // A member is dropped first: dir is a number; a name that still ends in one letter is a
  // vector.
  EXPECT_EQ("dir", Text(d->tempChannels[1].channelname));
  EXPECT_EQ(1, d->tempChannels[1].channeltype);
  EXPECT_EQ(2001, d->tempChannels[1].channelnum);
  EXPECT_EQ("v", Text(d->tempChannels[2].channelname));
  // this_rv.v.Y.X first loses X. The remaining v.Y still ends in one letter, so that goes too and
  // v becomes a vector.
  EXPECT_EQ(2, d->tempChannels[2].channeltype);

  const char bad[] = "q = ghost.position;";
  SetExpressionText(d, bad, uint32_t(std::strlen(bad)));
  EXPECT_FALSE(autolink(d));
  EXPECT_EQ(37, d->lastCalculatorError.ID);
  // The range starts at the name itself: "q = " takes up offsets 0 to 3.
  EXPECT_EQ(4u, d->lastCalculatorError.textStartOfs);
  // The dotted name has 133 characters, which is refused with an error of its own before any
  // object is looked up.
  std::string longName = "q = a" + std::string(130, 'b') + ".c;";
  SetExpressionText(d, longName.c_str(), uint32_t(longName.size()));
  EXPECT_FALSE(autolink(d));
  EXPECT_EQ(35, d->lastCalculatorError.ID);
}

// Takes the editor's place and keeps the rows of the last call, so the test can compare what would
// be listed.
class SocketList : public EditorLink {
 public:
  std::vector<std::string> rows;
  void SetSocketList(PluginDataRec*, const std::vector<std::string>& r) override { rows = r; }
};

TEST_F(Channels, CustomChannelsLiveAtTheirHostIdsAndAreListedWithTheirType) {
  Begin();
  SocketList list;
  SetEditorLink(&list);
  int32_t n = 0;
  const char* names[] = {"glow", "dir", "label", "tint", "shade"};
  // Types run from 1 to 5 while the array starts at 0, hence type - 1. The rows expected below
  // show what each type is called.
  for (int type = 1; type <= 5; ++type) {
    unsigned char p[64];
    CToPString(names[type - 1], p);
    EXPECT_TRUE(addTempChannel(d, type, GetUniqueTempID(d), p, &n));
    EXPECT_EQ(2000 + type - 1, n);
  }
  unsigned char again[] = "\x04glow";
  // A name already in use is refused, yet n receives the number of the existing channel, so the
  // caller can still use it.
  EXPECT_FALSE(addTempChannel(d, 1, 9, again, &n));
  EXPECT_EQ(2000, n);
  std::string forty(40, 'w');
  unsigned char longName[64];
  CToPString(forty.c_str(), longName);
  EXPECT_TRUE(addTempChannel(d, 1, GetUniqueTempID(d), longName, &n));
  // Of forty characters 31 are kept, and no error is raised.
  EXPECT_EQ(std::string(31, 'w'), Text(d->tempChannels[5].channelname));
  // Six channels were added, so the next free id is 7. The refused duplicate took none.
  EXPECT_EQ(6, GetUniqueTempID(d) - 1);
  int32_t asked = host->CountOf("GCHI");
  wxFillSocketList(d);
  // A custom channel's host id is ten times its number, so 2000 is found at 20000. The 200
  // possible places are all asked for, though only six are in use.
  EXPECT_EQ(200, host->CountOf("GCHI") - asked);  // host ids 20000, 20010, ... 21990
  EXPECT_EQ((std::vector<std::string>{"glow (double)", "dir (vec)", "label (string)", "tint (RGB)",
                                      "shade (RGBA)", std::string(31, 'w') + " (double)"}),
            list.rows);
  // The list is a local variable, so the link must be cleared before it goes out of scope.
  SetEditorLink(nullptr);
}

TEST_F(Channels, VirtualPositionIsOneVectorOfThreeChannels) {
  Begin();
  d->useVirtualChannels = true;
  void* cube = host->Handle(host->scene.Find("cube"));
  // On its own channel 103 is a REAL. With virtual channels on it stands for the vector made of
  // 103, 104 and 105.
  EXPECT_EQ(Code("CORD"), GetChannelType(d, cube, 103));
  HostGetChannelFrameRec rec{};
  rec.theChannelOwner = cube;
  rec.theChannelReference = 1030;
  rec.theFrameIndex = 1;
  int32_t before = host->CountOf("GCHF");
  ASSERT_EQ(0, GetChannelFrame(d, &rec));
  // One call reads X, Y and Z separately from the host and joins them into one coordinate.
  EXPECT_EQ(3, host->CountOf("GCHF") - before);
  EXPECT_EQ(Code("CORD"), rec.theDataType);
  // The caller's record still names the first channel after all three have been read.
  EXPECT_EQ(1030, rec.theChannelReference);
  double v[3];
  std::memcpy(v, rec.theData, sizeof v);
  EXPECT_EQ((std::vector<double>{4, 5, 6}), std::vector<double>(v, v + 3));

  double out[3] = {7, 8, 9};
  HostAddChannelFrameRec write{};
  write.theChannelOwner = cube;
  write.theChannelReference = 1030;
  write.theDataType = Code("CORD");
  write.theData = out;
  write.theFrameIndex = 2;
  ASSERT_EQ(0, AddKeyCustomFrame(d, &write, false));
  // Writing splits the vector again into one key per channel, all at the frame asked for.
  EXPECT_EQ((std::vector<std::string>{"cube.X@2 = 7", "cube.Y@2 = 8", "cube.Z@2 = 9"}), Writes());
  // The buffer starts with a name in it, so that clearing it can be seen. 104 is the middle part
  // of a vector and gets an empty name, while 120 begins one.
  unsigned char name[256] = {3, 'a', 'b', 'c'};
  getVirtualChannelName(104, name);
  EXPECT_EQ(0, name[0]);
  getVirtualChannelName(120, name);
  EXPECT_EQ("Scale", Text(name));
}

TEST_F(Channels, ValidatingDropsSourcesWhoseObjectOrChannelIsGone) {
  Begin();
  for (const char* s : {"cube.position", "ghost.position", "cube.nothing"}) {
    ChannelRec rec{};
    CToPString(s, rec.variablename);
    // The object name is the part before the dot, taken by pointer and length.
    std::string object(s, std::strchr(s, '.') - s);
    CToPString(object.c_str(), rec.objectname);
    // The object cube exists but has no channel 999, so this source fails on its channel, while
    // ghost fails on its object.
    rec.chanID.channelnum = std::strcmp(s, "cube.nothing") == 0 ? 999 : 101;
    wxAddChannel(d, rec);
  }
  ChannelRec dup{};
  CToPString("cube.position", dup.variablename);
  // A second source with the same variable name is refused, so the list holds three entries when
  // it is validated.
  EXPECT_FALSE(wxAddChannel(d, dup));
  ValidateChannels(d);
  ASSERT_EQ(1, d->numSources);
  EXPECT_EQ("cube.position", Text(d->sources[0].variablename));
}

TEST_F(Channels, ANameMetDuringARunIsLinkedForTheNextRun) {
  // The scene text brings the expression with it, so no source has been linked when the first
  // frame runs.
  MakeHost(std::string(kScene) + "expression\nx = cube.far * 2;\nend\n");
  StandInHost::Instance* rv = Start("rv");
  RunFrame(1);
  d = Data(rv);
  // The run itself still fails with error 34. The name it met is added to the sources all the
  // same, so a later run can find it.
  EXPECT_EQ(34, d->lastCalculatorError.ID);
  ASSERT_EQ(1, d->numSources);
  EXPECT_EQ("cube.far", Text(d->sources[0].variablename));
  EXPECT_EQ(5002, d->sources[0].chanID.channelnum);
}

}  // namespace
