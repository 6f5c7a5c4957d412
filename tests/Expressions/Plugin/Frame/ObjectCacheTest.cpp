// The object cache, the object lookups and the instance registry, also against a host whose
// object list never ends.

#include <chrono>
#include <cstring>

#include "FrameFixture.h"
#include "PString.h"
#include "SourceList.h"
#include "ObjectCache.h"
#include "PluginSupport.h"
#include "Registry.h"

namespace {

class ObjectCache : public FrameTest {};

// Converts into one of four static buffers in turn, so up to four results can be in use together;
// a fifth call overwrites the first. Each buffer has room for the length byte and 255 characters.
unsigned char* P(const char* s) {
  static unsigned char buffers[4][256];
  static int next = 0;
  unsigned char* b = buffers[next++ % 4];
  CToPString(s, b);
  return b;
}

TEST_F(ObjectCache, ObjectsAreSortedByTypeClassAndTheFirstOfANameIsFound) {
  MakeHost("object light MATR\nobject light LITE\nobject light CAMA\nobject other SMOK\nplugin rv\n"
           "object inner CRSS parent rv\n");
  PluginDataRec* d = Data(Start("rv"));
  CacheObjects(d);
  PluginGlobals& g = Globals();
  // Three lights, "other", "rv" and "inner" make six. This is an ASSERT because the fixed indexes
  // below would read past a shorter list.
  ASSERT_EQ(6, g.objectCount);
  std::vector<std::string> order;
  for (int32_t i = 0; i < g.objectCount; ++i)
    order.push_back(Text(g.objects[i].name) + ":" + std::to_string(g.objects[i].namecount));
  // The scene names the CAMA light after the LITE one, yet it comes second here, so the order is
  // not the scene's. namecount is 0 for the first light and 1 for both later ones, so it does not
  // number them.
  EXPECT_EQ((std::vector<std::string>{"light:0", "light:1", "light:1", "rv:0", "inner:0", "other:0"}), order);
  EXPECT_EQ(Code("MATR"), g.objects[0].type);
  EXPECT_EQ(Code("CAMA"), g.objects[1].type);
  EXPECT_EQ(host->Handle(0), FindObject(d, P("light")));
  // An object inside an instance's group belongs to that instance.
  void* rv = host->Handle(host->scene.Find("rv"));
  EXPECT_EQ(rv, g.objects[4].parentRV);
  EXPECT_EQ(nullptr, g.objects[5].parentRV);
}

TEST_F(ObjectCache, CountingStepsByAHundred) {
  std::string scene;
  for (int i = 0; i < 250; ++i) scene += "object o" + std::to_string(i) + " CRSS\n";
  scene += "plugin rv\n";
  MakeHost(scene);
  PluginDataRec* d = Data(Start("rv"));
  // 250 objects and the plugin make 251, answered as the next full hundred: an upper bound, not an
  // exact count.
  EXPECT_EQ(300, CountObjects(d));
}

TEST_F(ObjectCache, ChildrenNumbersAndRepeatedNames) {
  MakeHost("object cube CRSS\nplugin rv\nobject a CRSS parent rv\nobject b CRSS parent rv\n"
           "object c CRSS parent rv\nobject cube CRSS\nobject cube JOIN\nobject cube BONE\n");
  PluginDataRec* d = Data(Start("rv"));
  // Children are numbered from 1, so "_child_3" is "c"; 0 and a suffix that is no number give
  // null.
  EXPECT_EQ(host->Handle(host->scene.Find("c")), FindObject(d, P("_child_3")));
  EXPECT_EQ(nullptr, FindObject(d, P("_child_0")));
  EXPECT_EQ(nullptr, FindObject(d, P("_child_x")));
  EXPECT_EQ(host->Handle(1), FindObject(d, P("_me")));
  // Numbers of a repeated name start at 0: the four cubes are 0 to 3, 4 is past the end, and 2 is
  // the JOIN one.
  for (int n = 0; n < 4; ++n) EXPECT_NE(nullptr, FindObjectNum(d, P("cube"), n)) << n;
  EXPECT_EQ(nullptr, FindObjectNum(d, P("cube"), 4));
  EXPECT_EQ(Code("JOIN"), GetObjectType(d, FindObjectNum(d, P("cube"), 2)));
}

TEST_F(ObjectCache, WalksEndAgainstAHostThatAlwaysAnswers) {
  MakeHost("object cube CRSS\nchannel 101 CORD position = 0 0 0\nplugin rv\n"
           "source cube#.position cube 101\nexpression\ncube#.position = vec(frame, 1, 1);\nend\n");
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  // Every index names the cube, for ever.
  void* cube = host->Handle(0);
  // Takes over only 'KOBJ' requests with a non-zero index and answers them with success each time,
  // so a walk that waits for a failure would never stop.
  filter = [cube](uint32_t request, int32_t, void* record) {
    if (request != Code("KOBJ")) return -1;
    auto* rec = static_cast<HostObjectInfoRec*>(record);
    if (rec->theReferenceIndex == 0) return -1;
    rec->theObject = cube;
    rec->theObjectType = Code("CRSS");
    // The literal is split because the hex escape would otherwise take in the "c" of "cube". The
    // five bytes are the length and four characters.
    std::memcpy(rec->theObjectName, "\x04" "cube", 5);
    return 0;
  };
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(kMaxHostObjects, CountObjects(d));
  // No object is called "ghost", so this lookup cannot stop early at a match and has to reach the
  // limit.
  EXPECT_EQ(nullptr, FindObjectNum(d, P("ghost"), 0));
  CacheObjects(d);
  EXPECT_LE(Globals().objectCount, kMaxHostObjects);
  RunFrame(2);
  EXPECT_LE(host->CountOf("ACHF"), kMaxHostObjects);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  filter = nullptr;
}

TEST_F(ObjectCache, TheRegistryKnowsTheLiveInstances) {
  MakeHost("plugin one\nplugin two\nobject thing CRSS\n");
  StandInHost::Instance* one = Start("one");
  StandInHost::Instance* two = Start("two");
  EXPECT_EQ(2, GetRVCount());
  // The handle is fetched while "one" is alive, so that the same value can be looked up again
  // after Finish.
  void* first = host->Handle(host->scene.Find("one"));
  EXPECT_EQ(Data(one), GetRVDataByHandle(first));
  EXPECT_EQ(nullptr, GetRVDataByHandle(host->Handle(host->scene.Find("thing"))));
  Finish(one);
  EXPECT_EQ(1, GetRVCount());
  EXPECT_EQ(nullptr, GetRVbyHandle(first));
  EXPECT_NE(nullptr, GetRVbyHandle(host->Handle(host->scene.Find("two"))));
  Finish(two);

  HostOptions renderer;
  renderer.renderer = true;
  MakeHost("plugin one\n", &renderer);
  PluginDataRec* d = Data(Start("one"));
  EXPECT_EQ(0, GetRVCount());
  testing::internal::CaptureStderr();
  // Start registered nothing in the renderer, and a direct call does not either: it reports the
  // NULL handle and leaves the count at 0.
  RegisterRV(d);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(0, GetRVCount());
  EXPECT_NE(std::string::npos, said.find("RV: RegisterRV: NULL handle not registered"));
}

}  // namespace
