// The entry point: the selectors' answers, record sizes, descriptions, the host version, the
// library's globals across instances, and 'INTF' while no editor exists.

#include <cstring>
#include <filesystem>

#include "EditorLink.h"
#include "FrameFixture.h"
#include "PluginMain.h"
#include "PluginSupport.h"
#include "symbol.h"

namespace {

// Two plugin objects, so that two instances can be alive at once when the lifetime of the shared
// globals is tested.
const char kScene[] = R"(frames 20
fps 25
object cube CRSS
channel 101 CORD position = 0 0 0
plugin rv
plugin second
)";

class Entry : public FrameTest {};

TEST_F(Entry, InformationAndCheckNeedNoInstance) {
  MakeHost(kScene);
  PluginInformationRec info{};
  // The entry point takes a pointer to the common header for each selector, and the size passed
  // beside it tells how large the whole record is.
  EXPECT_EQ(0, RavlexMain(Code("INFO"), sizeof info, &info.theInfo));
  EXPECT_EQ(Code("RVLX"), info.thePluginType);
  EXPECT_EQ(14, info.thePluginVersion);
  EXPECT_EQ("Ravlex", Text(info.thePluginName));
  EXPECT_EQ("Expressions plugin", Text(info.thePluginDescription));
  EXPECT_EQ(0x6000000Fu, info.thePluginPermission);

  PluginCheckRec check{};
  for (const char* s : {"CHEK", "DESC", "FCHN", "FINI", "GENM", "ICHN", "INFO", "INIT", "INTF",
                        "LCHN", "PINF", "SETM"}) {
    check.theCommand = CodeOf(s);
    EXPECT_EQ(0, RavlexMain(Code("CHEK"), sizeof check, &check.theInfo)) << s;
  }
  // The answers differ on purpose of the call: asking 'CHEK' about an unknown selector gives 3,
  // while sending an unknown selector itself gives 2.
  check.theCommand = Code("ABCD");
  EXPECT_EQ(3, RavlexMain(Code("CHEK"), sizeof check, &check.theInfo));
  PluginInfoRec head{};
  EXPECT_EQ(2, RavlexMain(Code("ABCD"), sizeof head, &head));
  // These two selectors are answered with 0 even without a record, so a null pointer with size 0
  // must not be refused or read for them.
  EXPECT_EQ(0, RavlexMain(Code("GENM"), 0, nullptr));
  EXPECT_EQ(0, RavlexMain(Code("SETM"), 0, nullptr));
}

TEST_F(Entry, ARecordShorterThanItsSelectorsIsRefusedBeforeAnythingIsRead) {
  MakeHost(kScene);
  const struct {
    const char* selector;
    size_t size;
  } cases[] = {{"INFO", sizeof(PluginInformationRec)}, {"CHEK", sizeof(PluginCheckRec)},
               {"INIT", sizeof(PluginInfoRec)},        {"ICHN", sizeof(PluginInitializeChannelRec)},
               {"LCHN", sizeof(PluginLoadChannelRec)}, {"INTF", sizeof(PluginInfoRec)},
               {"PINF", sizeof(PluginProjectInfoRec)}, {"FCHN", sizeof(PluginInfoRec)},
               {"FINI", sizeof(PluginInfoRec)},        {"DESC", sizeof(PluginDescribeRec)}};
  // Each size is one byte below the selector's own record, the tightest case: a check that is off
  // by one would let it through. Answer 3 is the code described as an incompatible parameter
  // record.
  for (const auto& c : cases) {
    // A record that really is that short, in a buffer that ends there.
    std::vector<unsigned char> buffer(c.size - 1, 0);
    uint32_t selector = CodeOf(c.selector);
    EXPECT_EQ(3, RavlexMain(selector, int32_t(buffer.size()),
                            reinterpret_cast<PluginInfoRec*>(buffer.data())))
        << c.selector;
  }
  // 'FCHN' with the 4 bytes the old table allowed is not read either.
  unsigned char four[4] = {1, 2, 3, 4};
  EXPECT_EQ(3, RavlexMain(Code("FCHN"), 4, reinterpret_cast<PluginInfoRec*>(four)));
}

TEST_F(Entry, DescribeGivesTheCodesTextsAndTheLastErrorOfTheInstance) {
  MakeHost(kScene);
  const char* texts[] = {"No plug-in error",
                         "Plug-in could not allocate needed memory",
                         "Unsupported plug-in command was received",
                         "Incompatible plug-in parameter record was received",
                         "The user canceled the plug-in operation",
                         "A plug-in command was received out of sequence",
                         "Plug-in could not get a required resource",
                         "The host application is older than this plug-in requires",
                         "A requested plug-in feature or mode is not supported"};
  // The code is the index into the table, so the order of the nine texts matters.
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(texts[code], host->Describe(nullptr, code));
  // Code 1000 stands for the plugin's own last error. With no instance there is no stored error to
  // show, so a fixed text is given.
  EXPECT_EQ("ravlex did not cause an error (not initialized)", host->Describe(nullptr, 1000));

  StandInHost::Instance* rv = Start("rv");
  // The text is put straight into the instance, so no expression has to fail first; code 1000 then
  // returns exactly this string.
  std::strcpy(Data(rv)->lastCalculatorError.explanationString, "object not found: ball");
  EXPECT_EQ("object not found: ball", host->Describe(rv, 1000));
  PluginDescribeRec rec{};
  rec.theInfo = host->InfoFor(rv);
  // theResult carries the code in and the outcome out: 6 goes in, and it must be 0 afterwards or
  // the request would look as if it had failed itself.
  rec.theResult = 6;
  EXPECT_EQ(0, RavlexMain(Code("DESC"), sizeof rec, &rec.theInfo));
  EXPECT_EQ(0, rec.theResult);
}

TEST_F(Entry, AHostOlderThan575IsRefusedOutsideTheRenderer) {
  HostOptions options;
  options.versionRevision = 74;
  MakeHost(kScene, &options);
  // The instance is added and initialised in two steps so that the refusal can be seen. 7 is the
  // code described as a host older than the plugin requires.
  StandInHost::Instance* rv = host->AddInstance(host->scene.Find("rv"));
  EXPECT_EQ(7, host->Init(rv));
  EXPECT_EQ(nullptr, Data(rv));
  // The version is checked before memory is requested, so a refused start has nothing to give
  // back.
  EXPECT_EQ(0, host->CountOf("ALOC"));

  // The same revision, 74, is accepted once the host is a renderer, so the version limit must not
  // be applied there.
  options.renderer = true;
  MakeHost(kScene, &options);
  StandInHost::Instance* rendered = host->AddInstance(host->scene.Find("rv"));
  EXPECT_EQ(0, host->Init(rendered));

  options.renderer = false;
  // 75 is the lowest revision accepted outside the renderer; together with 74 above it pins the
  // limit from both sides.
  options.versionRevision = 75;
  MakeHost(kScene, &options);
  EXPECT_NE(nullptr, Start("rv"));
}

TEST_F(Entry, TheGlobalsLiveTillTheLastFinish) {
  MakeHost(kScene);
  StandInHost::Instance* first = Start("rv");
  StandInHost::Instance* second = Start("second");
  EXPECT_EQ(2, Globals().instanceCount);
  Finish(first);
  EXPECT_EQ(nullptr, Data(first));  // the instance is freed and the cell forgets it
  // The symbol table is shared by the instances, so finishing one must leave it usable for the
  // other.
  EXPECT_NE(nullptr, symbol::find("sin"));
  Finish(second);
  // With the count down to zero the symbols and the object list are both gone; the pointer has to
  // be null so that the next start does not use the old list.
  EXPECT_EQ(nullptr, symbol::find("sin"));
  EXPECT_EQ(nullptr, Globals().objects);
  // The next start builds them again.
  StandInHost::Instance* again = Start("rv");
  EXPECT_NE(nullptr, symbol::find("sin"));
  EXPECT_NE(nullptr, Data(again));
}

TEST_F(Entry, AFailingAllocationAtInitIsPassedOnAndNoInstanceAttached) {
  MakeHost(kScene);
  // Answers 1 to allocation requests and -1 to others, which leaves those to the host. 'INIT' must
  // then return that same 1.
  filter = [](uint32_t request, int32_t, void*) { return request == Code("ALOC") ? 1 : -1; };
  StandInHost::Instance* rv = host->AddInstance(host->scene.Find("rv"));
  EXPECT_EQ(1, host->Init(rv));
  EXPECT_EQ(nullptr, Data(rv));
  // The globals go with the last Finish, so an instance that never started must not stay in the
  // count.
  EXPECT_EQ(0, Globals().instanceCount);
}

TEST_F(Entry, InterfaceAnswersNotSupportedWithoutAnEditorAndOpensNothing) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  size_t handles = HostOpenHandles();
  PluginInfoRec rec{};
  // 8 is the code described as a feature or mode that is not supported.
  EXPECT_EQ(8, host->Call(Code("INTF"), rv, &rec, sizeof rec));
  EXPECT_EQ(handles, HostOpenHandles());
  EXPECT_EQ(0, host->CountOf("TINF") - 1);  // only the one of 'INIT'
}

// Stands in for an editor: it counts its runs, notes how many handles are open meanwhile, and
// sends 'INTF' again from inside Run to test re-entry. The nested call gets its own copy of the
// header, so it cannot change the one in use.
class FakeEditor : public EditorLink {
 public:
  int runs = 0;
  size_t handlesWhileOpen = 0;
  bool Available() override { return true; }
  void Run(PluginDataRec* theData) override {
    ++runs;
    handlesWhileOpen = HostOpenHandles();
    // The host calls in again while the editor is open.
    PluginInfoRec again = theData->theInfo;
    nested = RavlexMain(Code("INTF"), sizeof again, &again);
  }
  // Starts at -1 so that a nested call that never took place cannot pass for the answer 0.
  int32_t nested = -1;
};

TEST_F(Entry, InterfaceRunsTheEditorOnceAndClosesTheResourceFile) {
  FakeEditor editor;
  SetEditorLink(&editor);
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  size_t handles = HostOpenHandles();
  PluginInfoRec rec{};
  EXPECT_EQ(0, host->Call(Code("INTF"), rv, &rec, sizeof rec));
  // Still one run although 'INTF' was sent twice, so the nested call did not reach the editor.
  EXPECT_EQ(1, editor.runs);
  EXPECT_EQ(0, editor.nested);           // re-entry answers 0 and opens nothing
  EXPECT_GT(editor.handlesWhileOpen, handles);
  EXPECT_EQ(handles, HostOpenHandles());  // "Ravlex.rsc" and the cursor are given back
  EXPECT_EQ(1, host->CountOf("PIRQ"));
  EXPECT_EQ(1, host->CountOf("RSET"));
  EXPECT_EQ(0, Data(rv)->DoInterface);

  // Without the resource file the call must fail with 6, the code for a missing resource, and the
  // failing path must close what it opened as well.
  std::filesystem::remove(home + "/Ravlex.rsc");
  EXPECT_EQ(6, host->Call(Code("INTF"), rv, &rec, sizeof rec));
  EXPECT_EQ(handles, HostOpenHandles());
  // The link points to a local object, so it has to be cleared before the test returns.
  SetEditorLink(nullptr);
}

}  // namespace
