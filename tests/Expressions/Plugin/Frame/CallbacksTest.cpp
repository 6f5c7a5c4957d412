// The evaluation callbacks: channels at other frames, world positions with the transform
// cache, child groups and the geometry added to the instance's model.

#include <cstring>
#include <filesystem>

#include <algorithm>

#include "CalculatorDataRec.h"
#include "Callbacks.h"
#include "calcDataRec.h"
#include "symbol.h"
#include "value.h"
#include "FrameFixture.h"
#include "KeyState.h"
#include "PString.h"

namespace {

// Adds nothing to FrameTest. It gives these tests their own suite name, while the host and the
// helpers that start a plugin come from the base.
class Callbacks : public FrameTest {};

// Global because the hook is a plain function without arguments. The test that counts beeps sets
// it back to 0 before it installs the hook.
int gBeeps = 0;
void CountBeep() { ++gBeeps; }

TEST_F(Callbacks, AnIndexBeforeFrameZeroReadsFrameZero) {
  MakeHost("object cube CRSS\nchannel 200 REAL size = 1\nkey 0 = 5\nkey 1 = 6\nplugin rv\n");
  PluginDataRec* d = Data(Start("rv"));
  // The symbol is put together by hand, with channel record, object handle and type, so the
  // callback can be called without running an expression.
  ChannelRec rec{};
  rec.chanID.channelnum = 200;
  symbol s;
  s.channelRec = &rec;
  s.object = host->Handle(0);
  s.channelType = int32_t(Code("REAL"));
  value v;
  v.var = &s;
  gBeeps = 0;
  SetBeepHook(&CountBeep);
  testing::internal::CaptureStderr();
  // Frame -3 is read as frame 0, which gives the key value 5, one message and one beep.
  IndexedVariableCallback(d, &v, -3);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(5, v.getFloat());
  EXPECT_NE(std::string::npos, said.find("RV: IndexedVariableCallback: frame < 0"));
  EXPECT_EQ(1, gBeeps);
  IndexedVariableCallback(d, &v, 1);
  EXPECT_EQ(6, v.getFloat());
  // Without a channel behind the symbol: a beep and nothing read.
  s.channelRec = nullptr;
  IndexedVariableCallback(d, &v, 1);
  // The count goes from 1 to 2, which also shows that the valid read at frame 1 above did not
  // beep.
  EXPECT_EQ(2, gBeeps);
  // Detaches the value from the local symbol before both go out of scope.
  v.var = nullptr;
}

TEST_F(Callbacks, FacetsGetTheirNormalsAndPolylinesTheirSegments) {
  MakeHost("plugin rv\n");
  PluginDataRec* d = Data(Start("rv"));
  DCoordinate triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  addFacetRec facet{};
  facet.count_vertexes = 3;
  facet.vertex_data = triangle;
  AddFacetCallback(d, &facet);
  // The log also holds the requests made while the plugin started, so only the last four are
  // compared: three vertices and the facet that joins them.
  std::vector<std::string> log(host->requestLog.end() - 4, host->requestLog.end());
  // The edges (1,0,0) and (0,1,0) have the cross product (0,0,1). The expected normal is the
  // opposite, (0,0,-1), so the sign is part of what is held fixed here.
  EXPECT_EQ((std::vector<std::string>{"ADDV 0 0 0 normal 0 0 -1", "ADDV 1 0 0 normal 0 0 -1",
                                      "ADDV 0 1 0 normal 0 0 -1", "ADDF 3 0 1 2"}),
            log);
  DCoordinate line[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  addLineRec polyline{5, line};
  // The counts include the triangle above, so the polyline is measured by the difference.
  int32_t vertices = host->CountOf("ADDV"), facets = host->CountOf("ADDF");
  AddLineCallback(d, &polyline);
  EXPECT_EQ(5, host->CountOf("ADDV") - vertices);
  // Five points make four segments, each sent as a facet of two vertices.
  EXPECT_EQ(4, host->CountOf("ADDF") - facets);
  // Vertex numbers go on from the triangle's 0 to 2. The line has 3 to 7, and its last segment
  // joins 6 and 7.
  EXPECT_EQ("ADDF 2 6 7", host->requestLog.back());
}

TEST_F(Callbacks, ACharacterBecomesTheFacesOfItsFont) {
  MakeHost("plugin rv\n");
  PluginDataRec* d = Data(Start("rv"));
  // The two triples are the place and the stretch of the character. The vertex (0,0,0) times
  // (2,2,1) plus (10,0,0) gives the (10,0,0) expected below.
  addCharacterRec a{d, 'A', {10, 0, 0}, {2, 2, 1}};
  size_t handles = HostOpenHandles();
  AddCharacterCallback(&a);
  int quads = 0, triangles = 0;
  for (const std::string& r : host->requestLog) {
    // rfind from position 0 tests for a prefix, and the bool adds 0 or 1 to the count.
    quads += r.rfind("ADDF 4", 0) == 0;
    triangles += r.rfind("ADDF 3", 0) == 0;
  }
  EXPECT_EQ(8, quads);
  EXPECT_EQ(4, triangles);
  EXPECT_EQ(handles, HostOpenHandles());  // the font file is closed again
  // The first vertex of 'A' is (0, 0, 0), stretched and moved.
  auto first = std::find_if(host->requestLog.begin(), host->requestLog.end(),
                            [](const std::string& r) { return r.rfind("ADDV", 0) == 0; });
  // The iterator is dereferenced next, so the test has to stop here if no vertex was sent.
  ASSERT_NE(host->requestLog.end(), first);
  EXPECT_EQ("ADDV 10 0 0 normal 0 0 1", *first);

  // Faces that name vertices the font does not have are left out, with a message.
  std::filesystem::copy_file(std::string(BAD_FONT_DIR) + "/Ravlex_Font.rsc", home + "/Ravlex_Font.rsc",
                             std::filesystem::copy_options::overwrite_existing);
  int32_t facets = host->CountOf("ADDF");
  testing::internal::CaptureStderr();
  addCharacterRec b{d, 'B', {0, 0, 0}, {1, 1, 1}};
  AddCharacterCallback(&b);
  std::string said = testing::internal::GetCapturedStderr();
  // Of the three faces in this font's 'B' one is sent and two are dropped. The message names the
  // character by its code, 66.
  EXPECT_EQ(1, host->CountOf("ADDF") - facets);
  EXPECT_NE(std::string::npos, said.find("2 faces of character 66")) << said;

  // The same character worked a moment ago, so the message expected below shows that the callback
  // looks for the file again on the next call.
  std::filesystem::remove(home + "/Ravlex_Font.rsc");
  testing::internal::CaptureStderr();
  AddCharacterCallback(&b);
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("RV: AddCharacterCallback: font resourcefile not found"));
}

TEST_F(Callbacks, TheTransformCacheSeesAMovedObject) {
  MakeHost("object cube CRSS\nchannel 101 CORD position = 1 2 3\nplugin rv\n");
  PluginDataRec* d = Data(Start("rv"));
  HostObjectTransformRec rec{};
  rec.theTransformOwner = host->Handle(0);
  host->currentFrame = 9;
  // The cache is filled with the transform as it is before the object moves, and for frame 9 only.
  rec.theTransform = host->scene.WorldTransform(0, 9);
  nifty_addchannelcache_transform(d->channelcache, &rec, 9);
  EXPECT_FALSE(nifty_channelcachechanged(d, d->channelcache, 9));
  // Frame 9 gets its own copy of the base bytes, so the change below leaves the other frames
  // alone.
  host->scene.objects[0].channels[0].frames[9] = host->scene.objects[0].channels[0].base;
  // Byte 7 is the highest byte of the first little-endian double, and 0x80 is its sign bit, so x
  // goes from 1 to -1.
  host->scene.objects[0].channels[0].frames[9][7] ^= 0x80;  // x = -1
  EXPECT_TRUE(nifty_channelcachechanged(d, d->channelcache, 9));
  // Nothing was cached for frame 8, so there is nothing that could have changed.
  EXPECT_FALSE(nifty_channelcachechanged(d, d->channelcache, 8));
  HostObjectTransformRec read{};
  read.theTransformOwner = host->Handle(0);
  EXPECT_TRUE(nifty_readchannelcache_transform(d->channelcache, &read, 9));
  // Reading gives back the stored transform, with z = 3 in its translation row. Noticing a change
  // does not remove the entry.
  EXPECT_EQ(3, read.theTransform.m.m32);
  EXPECT_FALSE(nifty_readchannelcache_transform(d->channelcache, &read, 1));
}

TEST_F(Callbacks, PositionsComeFromTheHostOrInsideAModeOneRoundFromTheCache) {
  MakeHost("object cube CRSS\nchannel 101 CORD position = 1 2 3\nkey 4 = 7 8 9\nplugin rv\n");
  PluginDataRec* d = Data(Start("rv"));
  CalculatorDataRec calc{};
  // The record says the project stands at frame 2, the frame of the first request, so no SYNC is
  // needed for it.
  calc.synchedToFrame = 2;
  calcDataRec work;
  work.CalcData = &calc;
  absPositionRec rec{d, &work, host->Handle(0), 2, {0, 0, 0}};
  int32_t syncs = host->CountOf("SYNC");
  AbsPositionCallback(&rec);
  EXPECT_EQ(syncs, host->CountOf("SYNC"));  // the project is at that frame already
  EXPECT_EQ(3, rec.position.z);
  rec.frame = 4;
  AbsPositionCallback(&rec);
  EXPECT_EQ(syncs + 1, host->CountOf("SYNC"));
  EXPECT_EQ(9, rec.position.z);
  // The callback notes the frame it moved to, so a further request for frame 4 would need no
  // second SYNC.
  EXPECT_EQ(4, calc.synchedToFrame);

  // Inside a mode-1 round the project is not moved: cached, or (0, 0, 0).
  PluginProjectInfoRec round{};
  round.theProjectInfoMode = 1;
  d->DoProjectInfo = 1;
  d->DoProjectInfoData = &round;
  // Frame 1 differs from the requested frame 2, which outside the round would cause a SYNC. The
  // unchanged count shows that the round prevents it.
  calc.synchedToFrame = 1;
  rec.frame = 2;
  AbsPositionCallback(&rec);
  EXPECT_EQ(syncs + 1, host->CountOf("SYNC"));
  // This z comes from the cache, which the first request for frame 2 filled.
  EXPECT_EQ(3, rec.position.z);
  rec.frame = 6;
  AbsPositionCallback(&rec);
  // Frame 6 was not asked for before the round, so the cache has no entry and the position is
  // zero.
  EXPECT_EQ(0, rec.position.z);
  // The round is a local variable, so the plugin's record must let go of it before the test
  // returns.
  d->DoProjectInfo = 0;
  d->DoProjectInfoData = nullptr;
}

TEST_F(Callbacks, AChildGroupsCoordinateIsWrittenWhenItChanges) {
  MakeHost("plugin rv\nobject kid CRSS parent rv\nchannel 101 CORD position = 0 0 0\n");
  PluginDataRec* d = Data(Start("rv"));
  childModifierRec rec{0, 1, 3, {1, 2, 3}};
  ChildModifierCallback(d, &rec);
  ChildModifierCallback(d, &rec);  // the same again: nothing to write
  // Two calls leave one write, because the second finds the coordinate already in place.
  EXPECT_EQ((std::vector<std::string>{"kid.position@3 = (1, 2, 3)"}), Writes());
  childModifierRec other{5, 1, 3, {4, 4, 4}};
  ChildModifierCallback(d, &other);
  childModifierRec missing{0, 9, 3, {4, 4, 4}};
  ChildModifierCallback(d, &missing);
  // Neither the record with 5 in its first field nor the one naming child 9, which the scene
  // lacks, adds a write.
  EXPECT_EQ(1u, Writes().size());
}

}  // namespace
