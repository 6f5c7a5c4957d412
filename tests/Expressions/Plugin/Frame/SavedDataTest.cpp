// The instance's saved data: the block format written and read back through the host, the
// old fixed record in both byte orders, and damaged or truncated data of either form.

#include <chrono>
#include <cstring>

#include "ControlData.h"
#include "FrameFixture.h"
#include "Channels.h"
#include "PString.h"
#include "SavedData.h"

namespace {

// Two sources give two 'CHAN' blocks, and the three options have values that the tests look for
// again after loading.
const char kScene[] = R"(frames 20
fps 25
object cube CRSS
channel 101 CORD position = 0 0 0
channel 200 REAL size = 1
plugin rv
source cube.position cube 101
source cube.size cube 200
option startFrame 3
option nthFrame 2
option setKeyframes 1
expression
cube.position = vec(frame, 0, 0);
end
)";

class SavedData : public FrameTest {};

std::vector<unsigned char> Bytes(nifty_controldata* cd) {
  // Blocks still open are closed first so that the data is complete. offset is then the length of
  // what was written. The writer is freed here, so the caller must not use it afterwards.
  nifty_closeallcontroldatablocks(cd);
  std::vector<unsigned char> b(cd->data, cd->data + cd->offset);
  nifty_freecontroldata(cd);
  return b;
}

// The tags of the blocks inside 'PREF', in order.
std::vector<std::string> Tags(const std::vector<unsigned char>& data) {
  std::vector<std::string> tags;
  nifty_controldata* cd = nifty_readcontroldatabytes(data.data(), uint32_t(data.size()));
  // Data that cannot be opened gives an empty list, which fails the comparison in the test instead
  // of crashing.
  if (cd == nullptr) return tags;
  uint32_t tag, size;
  int32_t version;
  // The end is a return of 0 together with tag 0; a return of 0 with another tag still counts as a
  // block.
  while (nifty_readcontroldatablock(cd, &tag, &size, &version) != 0 || tag != 0) {
    tags.push_back(std::string{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)});
    // Closing without reading moves on to the next block at the same level, so nested blocks are
    // not listed.
    nifty_closecontroldatablock(cd);
  }
  nifty_freecontroldata(cd);
  return tags;
}

TEST_F(SavedData, AFreshInstanceSavesTextOptionsAndNoFolds) {
  MakeHost("plugin rv\n");
  StandInHost::Instance* rv = StartWith("rv", {});
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(2, d->expressionStatus);
  EXPECT_EQ(10, d->endFrame);  // the host's length
  saveDataToControl(&d->theInfo, d);
  // With no sources and no custom channels there are no 'CHAN' or 'SOCK' blocks, but 'FOLD' is
  // written even though no folds are stored.
  EXPECT_EQ((std::vector<std::string>{"TEXT", "OPTS", "FOLD"}), Tags(rv->controlData));
}

TEST_F(SavedData, SavingAndLoadingThroughTheHostGivesEveryFieldBack) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  ASSERT_EQ(2, d->numSources);
  EXPECT_EQ(3, d->startFrame);
  EXPECT_TRUE(d->setKeyframes);
  // Switched off before saving, so that the check for true after loading shows that the saved
  // state is not taken over.
  d->lazyCache = false;
  d->sources[0].flags1 = 7;
  // A made-up address: an object pointer means nothing in a later session, so it must come back as
  // null.
  d->sources[0].chanID.object = reinterpret_cast<void*>(0x1234);
  TempChannelRec t{};
  CToPString("speed", t.channelname);
  t.channelnum = 2000;
  t.channeltype = 2;
  t.flags = 9;
  t.channeluniqueID = 4;
  addTempChannelRec(d, &t);
  int32_t lines[] = {1024, 1025};
  // The count must match the length of all three arrays below. They are allocated and not on the
  // stack because the instance keeps the pointers after this block of code.
  d->saved_numlines = 2;
  d->saved_linestate = static_cast<int32_t*>(std::malloc(sizeof lines));
  std::memcpy(d->saved_linestate, lines, sizeof lines);
  d->saved_linefolded = static_cast<bool*>(std::calloc(2, 1));
  d->saved_linevisible = static_cast<bool*>(std::calloc(2, 1));
  d->saved_linefolded[1] = true;
  d->saved_linevisible[0] = true;
  // 70 characters are more than the 63 a saved name can hold, so the copy is expected to have the
  // first 63 only.
  std::string longName(70, 'o');
  CToPString(longName.c_str(), d->sources[1].objectname);
  saveDataToControl(&d->theInfo, d);
  // There is one 'CHAN' for each of the two sources and one 'SOCK' for the one custom channel, in
  // this order.
  EXPECT_EQ((std::vector<std::string>{"TEXT", "OPTS", "CHAN", "CHAN", "SOCK", "FOLD"}),
            Tags(rv->controlData));

  // Loads the saved bytes into a second instance while the first is still alive, so both can be
  // compared field by field.
  StandInHost::Instance* copy = StartWith("rv", rv->controlData);
  PluginDataRec* c = Data(copy);
  EXPECT_STREQ(d->expressionText, c->expressionText);
  EXPECT_EQ(d->expressionTextSize, c->expressionTextSize);
  EXPECT_EQ(3, c->startFrame);
  EXPECT_EQ(2, c->nthFrame);
  EXPECT_TRUE(c->setKeyframes);
  EXPECT_TRUE(c->lazyCache);  // always on after loading
  ASSERT_EQ(2, c->numSources);
  EXPECT_EQ("cube.position", Text(c->sources[0].variablename));
  EXPECT_EQ(7, c->sources[0].flags1);
  EXPECT_EQ(nullptr, c->sources[0].chanID.object);  // found again by name
  EXPECT_EQ(std::string(63, 'o'), Text(c->sources[1].objectname));
  ASSERT_EQ(1, c->numTempChannels);
  EXPECT_EQ("speed", Text(c->tempChannels[0].channelname));
  EXPECT_EQ(9, c->tempChannels[0].flags);
  EXPECT_EQ(4, c->tempChannels[0].channeluniqueID);
  ASSERT_EQ(2, c->saved_numlines);
  EXPECT_EQ(1025, c->saved_linestate[1]);
  EXPECT_TRUE(c->saved_linefolded[1]);
  EXPECT_TRUE(c->saved_linevisible[0]);
  EXPECT_FALSE(c->saved_linevisible[1]);
}

TEST_F(SavedData, AnUnknownBlockIsSkipped) {
  MakeHost(kScene);
  nifty_controldata* cd = nifty_newcontroldata();
  nifty_newcontroldatablock(cd, Code("TEXT"), 0);
  nifty_writecontroldata_CStr(cd, "x = 1", 5);
  nifty_closecontroldatablock(cd);
  // The block has content of its own and a nested block of a known kind. If reading went inside,
  // the nested 'CHAN' would be counted as a source and numSources would not be 0.
  nifty_newcontroldatablock(cd, Code("ZZZZ"), 3);
  nifty_writecontroldata_ui32(cd, 0xDEADBEEF);
  nifty_newcontroldatablock(cd, Code("CHAN"), 0);  // nested inside the unknown one: skipped too
  nifty_closecontroldatablock(cd);
  nifty_closecontroldatablock(cd);
  // A sound block after the unknown one shows that reading goes on at the right place. The fields
  // follow in the order name, channel number, type, flags and unique ID.
  nifty_newcontroldatablock(cd, Code("SOCK"), 0);
  unsigned char name[64] = {4, 'g', 'l', 'o', 'w'};
  nifty_writecontroldata_PStr63(cd, name);
  nifty_writecontroldata_si32(cd, 2001);
  nifty_writecontroldata_ui16(cd, 1);
  nifty_writecontroldata_ui16(cd, 0);
  nifty_writecontroldata_si32(cd, 2);
  nifty_closecontroldatablock(cd);
  PluginDataRec* d = Data(StartWith("rv", Bytes(cd)));
  EXPECT_STREQ("x = 1", d->expressionText);
  EXPECT_EQ(0, d->numSources);
  ASSERT_EQ(1, d->numTempChannels);
  EXPECT_EQ(2001, d->tempChannels[0].channelnum);
  // 'ICHN' created the host channel of the custom channel.
  EXPECT_EQ((std::vector<std::string>{"ACHN glow REAL 2000"}),
            std::vector<std::string>(host->requestLog.end() - 1, host->requestLog.end()));
}

// An old record: header, one custom channel, one source, the text.
std::vector<unsigned char> OldRecord(bool bigEndian, uint16_t startFrame, uint32_t textSize,
                                     const std::string& text) {
  // Builds the record byte by byte, so neither structure padding nor the machine's byte order
  // matters. The header takes 28 bytes, a custom channel 44 and a source 168, so the text starts
  // at byte 240.
  std::vector<unsigned char> r;
  auto u8 = [&](unsigned v) { r.push_back(uint8_t(v)); };
  auto u16 = [&](unsigned v) {
    if (bigEndian) u8(v >> 8), u8(v);
    else u8(v), u8(v >> 8);
  };
  // The halves are swapped here and the bytes inside each half by u16, which together turn around
  // all four bytes.
  auto u32 = [&](uint32_t v) {
    if (bigEndian) u16(v >> 16), u16(v & 0xFFFF);
    else u16(v & 0xFFFF), u16(v >> 16);
  };
  u32(Code("RVLX"));
  u32(3);
  // This field has a different value for each byte order and is itself written in that order.
  u16(bigEndian ? 0x4D41 : 0x5043);
  u16(startFrame);
  u16(90);
  u8(2);
  u8(0);
  u8(1);
  u8(0);
  // The count of custom channels lies at bytes 18 and 19, which a later test overwrites.
  u16(1);  // custom channels
  u16(1);  // sources
  u16(0);
  // The size is given separately from the text, so a test can state one that does not match the
  // bytes that follow.
  u32(textSize);
  unsigned char name[32] = {5, 'w', 'i', 'd', 't', 'h'};
  r.insert(r.end(), name, name + 32);
  u32(2000);
  u16(1);
  u16(0);
  u32(1);
  unsigned char variable[128] = {13, 'c', 'u', 'b', 'e', '.', 'p', 'o', 's', 'i', 't', 'i', 'o', 'n'};
  r.insert(r.end(), variable, variable + 128);
  unsigned char object[32] = {4, 'c', 'u', 'b', 'e'};
  r.insert(r.end(), object, object + 32);
  u32(101);
  u32(0xABCDEF01);
  r.insert(r.end(), text.begin(), text.end());
  // The closing zero is not part of the stated size: "y = 2" has size 5 and takes 6 bytes.
  r.push_back(0);
  return r;
}

TEST_F(SavedData, TheOldRecordIsReadInBothByteOrders) {
  MakeHost(kScene);
  for (bool big : {false, true}) {
    testing::internal::CaptureStderr();
    PluginDataRec* d = Data(StartWith("rv", OldRecord(big, 10, 5, "y = 2")));
    std::string said = testing::internal::GetCapturedStderr();
    // The conversion message must appear for the big-endian record and must not appear for the
    // other one.
    EXPECT_EQ(big, said.find("RV: CheckForOtherPlatform: Converting from Mac to PC") != std::string::npos);
    // Tells whether the header was converted: 10 is stored as 00 0A in the big-endian record and
    // would read as 2560 if its bytes were not swapped.
    EXPECT_EQ(10, d->startFrame) << big;
    EXPECT_EQ(90, d->endFrame);
    EXPECT_EQ(2, d->nthFrame);
    EXPECT_EQ(1, d->updateMode);
    EXPECT_STREQ("y = 2", d->expressionText);
    ASSERT_EQ(1, d->numSources);
    EXPECT_EQ(101, d->sources[0].chanID.channelnum);
    EXPECT_EQ("cube", Text(d->sources[0].objectname));
    ASSERT_EQ(1, d->numTempChannels);
    EXPECT_EQ(2000, d->tempChannels[0].channelnum);  // the entries are converted too
    EXPECT_EQ("width", Text(d->tempChannels[0].channelname));
  }
  // A text size of 100000 loads no text.
  std::string big(100000, 'a');
  // The record really holds 100000 characters, so the text is refused for its size and not because
  // bytes are missing.
  PluginDataRec* d = Data(StartWith("rv", OldRecord(false, 1, 100000, big)));
  EXPECT_EQ(0u, d->expressionTextSize);
  EXPECT_STREQ("", d->expressionText);
}

// Loads data at every length it can be cut to and with every byte changed, each bounded in
// time: 'INIT' answers 0, keeps what was sound and never reads past the data.
void Damage(FrameTest* t, const std::vector<unsigned char>& valid, int* damagedReports) {
  auto started = std::chrono::steady_clock::now();
  auto load = [&](const std::vector<unsigned char>& bytes) {
    // Each variant gets an instance of its own, and Finish below ends it, so the many loads do not
    // pile up.
    StandInHost::Instance* i = t->host->AddInstance(t->host->scene.Find("rv"), bytes);
    testing::internal::CaptureStderr();
    // An ASSERT inside the lambda leaves only the lambda, so the loops below go on with the next
    // variant.
    ASSERT_EQ(0, t->host->Init(i));
    std::string said = testing::internal::GetCapturedStderr();
    if (said.find("RV: DoInitialize: the saved data is damaged") != std::string::npos) ++*damagedReports;
    // The instance is reached through the host's cell, which must happen between Init and Finish.
    PluginDataRec* d = *static_cast<PluginDataRec**>(i->cell);
    ASSERT_NE(nullptr, d->expressionText);
    // The stored size must agree with the first zero byte: a character changed to 0x00 shortens
    // the text, and the size has to follow.
    ASSERT_EQ(std::strlen(d->expressionText), d->expressionTextSize);
    ASSERT_EQ(0, t->host->Finish(i));
  };
  // Runs from no data at all to one byte less than the whole; the complete data is not among the
  // cuts.
  for (size_t n = 0; n < valid.size(); ++n)
    load(std::vector<unsigned char>(valid.begin(), valid.begin() + long(n)));
  for (size_t at = 0; at < valid.size(); ++at) {
    for (unsigned char b : {0x00, 0xFF, 0x7F}) {
      std::vector<unsigned char> changed = valid;
      // A byte that already has this value would give the valid data again, so it is skipped.
      if (changed[at] == b) continue;
      changed[at] = b;
      load(changed);
    }
  }
  // The limit covers all loads of this call together, not each one.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST_F(SavedData, DamagedBlocksEndTheReadingWithWhatWasSound) {
  MakeHost(kScene);
  std::vector<unsigned char> valid = host->ProjectData(host->scene.Find("rv"));
  int reports = 0;
  Damage(this, valid, &reports);
  // Not every change can be noticed, for instance one inside a name, so only some reports are
  // required.
  EXPECT_GT(reports, 0);

  // Cut inside the second 'CHAN': the text, options and first source stay.
  size_t cut = valid.size() - 40;
  PluginDataRec* d = Data(StartWith("rv", std::vector<unsigned char>(valid.begin(), valid.begin() + long(cut))));
  EXPECT_STREQ("cube.position = vec(frame, 0, 0);\r", d->expressionText);
  EXPECT_EQ(3, d->startFrame);
  // The source that was cut in the middle is dropped as a whole and not kept half filled.
  EXPECT_EQ(1, d->numSources);
}

TEST_F(SavedData, LengthsAndCountsOfTheDataAreBoundedByTheBytesLeft) {
  MakeHost(kScene);
  auto load = [&](nifty_controldata* cd) {
    testing::internal::CaptureStderr();
    PluginDataRec* d = Data(StartWith("rv", Bytes(cd)));
    std::string said = testing::internal::GetCapturedStderr();
    // Surviving the data is not enough: each case loaded this way must also write a message.
    EXPECT_NE(std::string::npos, said.find("RV: ")) << said;
    return d;
  };
  // A text length that would wrap when one is added.
  nifty_controldata* cd = nifty_newcontroldata();
  nifty_newcontroldatablock(cd, Code("TEXT"), 0);
  // 0xFFFFFFFF plus one for the closing zero is 0 in 32 bits, so the length has to be compared
  // with the bytes left before anything is added. Only three bytes follow.
  nifty_writecontroldata_ui32(cd, 0xFFFFFFFF);
  nifty_writecontroldata_struct(cd, "abc", 3);
  nifty_closecontroldatablock(cd);
  EXPECT_STREQ("", load(cd)->expressionText);

  // A fold count of a billion lines in a block of a few bytes.
  cd = nifty_newcontroldata();
  nifty_newcontroldatablock(cd, Code("FOLD"), 0);
  // One value follows the count, so the count must be checked against the block before arrays of
  // that length are made.
  nifty_writecontroldata_si32(cd, 1000000000);
  nifty_writecontroldata_ui32(cd, 1);
  nifty_closecontroldatablock(cd);
  EXPECT_EQ(0, load(cd)->saved_numlines);

  // A block that claims to be larger than the block around it, and one below 4 bytes.
  for (uint32_t size : {0x7FFFFFF0u, 2u}) {
    // The first size reaches far beyond the surrounding block and the second is too small for any
    // block; both must end the reading without losing the text before them.
    cd = nifty_newcontroldata();
    nifty_newcontroldatablock(cd, Code("TEXT"), 0);
    nifty_writecontroldata_CStr(cd, "kept", 4);
    nifty_closecontroldatablock(cd);
    // Remembers where the 'OPTS' block begins, because its size is replaced after it was closed.
    // The size takes bytes 4 to 7 of the block, high byte first.
    size_t at = cd->offset;
    nifty_newcontroldatablock(cd, Code("OPTS"), 0);
    nifty_closecontroldatablock(cd);
    cd->data[at + 4] = uint8_t(size >> 24);
    cd->data[at + 5] = uint8_t(size >> 16);
    cd->data[at + 6] = uint8_t(size >> 8);
    cd->data[at + 7] = uint8_t(size);
    EXPECT_STREQ("kept", load(cd)->expressionText);
  }

  // A 63-character field whose length byte says 200.
  cd = nifty_newcontroldata();
  nifty_newcontroldatablock(cd, Code("SOCK"), 0);
  unsigned char name[64];
  std::memset(name, 'n', sizeof name);
  nifty_writecontroldata_struct(cd, name, 64);
  nifty_writecontroldata_si32(cd, 2000);
  nifty_writecontroldata_ui16(cd, 1);
  nifty_writecontroldata_ui16(cd, 0);
  nifty_writecontroldata_si32(cd, 1);
  nifty_closecontroldatablock(cd);
  std::vector<unsigned char> bytes = Bytes(cd);
  // The outer block and 'SOCK' each begin with a 12-byte header, so byte 24 is the length byte of
  // the name.
  bytes[12 + 12] = 200;
  PluginDataRec* d = Data(StartWith("rv", bytes));
  ASSERT_EQ(1, d->numTempChannels);
  // The length is limited to the 63 characters the field holds; a length of 200 would make later
  // readers of the name run past it.
  EXPECT_EQ(63, d->tempChannels[0].channelname[0]);
}

TEST_F(SavedData, DamagedOldRecordsKeepWhatFits) {
  MakeHost(kScene);
  // The big-endian form is used so that the damage also passes through the byte order conversion.
  std::vector<unsigned char> valid = OldRecord(true, 10, 5, "y = 2");
  int reports = 0;
  Damage(this, valid, &reports);
  EXPECT_GT(reports, 0);
  // Counts far beyond the record: the entries that fit are read, the text is not.
  std::vector<unsigned char> many = OldRecord(false, 1, 5, "y = 2");
  // Sets the count of custom channels to 65535, while the record has room for only a few.
  many[18] = 0xFF;
  many[19] = 0xFF;
  PluginDataRec* d = Data(StartWith("rv", many));
  EXPECT_STREQ("", d->expressionText);
  // The record has 246 bytes; less the header that is 218, and 218 / 44 gives 4 whole entries. The
  // bytes of the source and the text are read as channels here, so no text is left to load.
  EXPECT_EQ(int32_t((many.size() - 28) / 44), d->numTempChannels);
}

}  // namespace
