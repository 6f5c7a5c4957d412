// Debug messages into a viewer's named shared block: the reserve, the viewer's flags, and a
// block whose header promises more than it holds.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include "DebugMessages.h"
#include "FrameFixture.h"

namespace {

// A viewer's block of a size, with its header as the viewer would set it.
class Viewer {
 public:
  Viewer(uint32_t bytes, _debugmsgs_data_ head) : name_("ravlex_test_" + std::to_string(getpid())) {
    shm_unlink(("/" + name_).c_str());
    int fd = shm_open(("/" + name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(0, ftruncate(fd, bytes));
    block_ = static_cast<unsigned char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);
    bytes_ = bytes;
    std::memcpy(block_, &head, kDebugBlockHeader);
  }
  ~Viewer() {
    munmap(block_, bytes_);
    shm_unlink(("/" + name_).c_str());
  }
  const char* name() const { return name_.c_str(); }
  _debugmsgs_data_ head() const {
    _debugmsgs_data_ h;
    std::memcpy(&h, block_, kDebugBlockHeader);
    return h;
  }
  std::string at(uint32_t used) const { return reinterpret_cast<const char*>(block_ + kDebugBlockHeader + used); }

 private:
  std::string name_;
  unsigned char* block_;
  uint32_t bytes_;
};

TEST(DebugMessages, TheReserveDecidesWhatFits) {
  Viewer viewer(4096, _debugmsgs_data_{4096, 1, 3000, 77, 10, 0, {0}});
  std::string fits(95, 'a'), tooLong(96, 'b');
  nifty_debugmessage_to(viewer.name(), fits.c_str());
  EXPECT_EQ(3096u, viewer.head().used);
  EXPECT_EQ(fits, viewer.at(3000));
  EXPECT_EQ(1u, viewer.head().timerstarted);
  nifty_debugmessage_to(viewer.name(), tooLong.c_str());
  EXPECT_EQ(3096u, viewer.head().used);
}

TEST(DebugMessages, TheViewersFlagsAreKept) {
  Viewer closed(4096, _debugmsgs_data_{4096, 0, 0, 77, 10, 0, {0}});
  nifty_debugmessage_to(closed.name(), "dropped");
  EXPECT_EQ(0u, closed.head().used);
}

TEST(DebugMessages, AHeaderThatPromisesMoreThanTheBlockHoldsWritesNothingOutside) {
  // The header says a megabyte; the block has 4096 bytes.
  Viewer lying(4096, _debugmsgs_data_{1000000, 1, 4000, 0, 0, 0, {0}});
  nifty_debugmessage_to(lying.name(), std::string(200, 'x').c_str());
  EXPECT_EQ(4000u, lying.head().used);
  nifty_debugmessage_to(lying.name(), "short");
  EXPECT_EQ(4006u, lying.head().used);
  // A used count that would wrap.
  Viewer wrapping(4096, _debugmsgs_data_{4096, 1, 0xFFFFFFF0u, 0, 0, 0, {0}});
  nifty_debugmessage_to(wrapping.name(), "x");
  EXPECT_EQ(0xFFFFFFF0u, wrapping.head().used);
  // A block too small for its own header.
  Viewer tiny(8, _debugmsgs_data_{8, 1, 0, 0, 0, 0, {0}});
  nifty_debugmessage_to(tiny.name(), "x");
}

TEST(DebugMessages, WithoutAViewerNothingHappens) {
  nifty_debugmessage_to("ravlex_test_no_viewer_here", "nothing");
  nifty_debugmessage("nothing either");
}

// Without a viewer the block is looked for once, not once per message; a viewer that starts
// later gets the messages within about a second.
TEST(DebugMessages, AMissingBlockIsLookedForOnceUntilTheViewerAppears) {
  const std::string name = "ravlex_test_late_viewer_" + std::to_string(getpid());
  shm_unlink(("/" + name).c_str());
  uint32_t before = DebugBlockOpens();
  for (int i = 0; i < 1000; ++i) nifty_debugmessage_to(name.c_str(), "nobody reads this");
  EXPECT_EQ(before + 1, DebugBlockOpens());

  int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ftruncate(fd, 4096));
  auto* block = static_cast<unsigned char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  close(fd);
  _debugmsgs_data_ head{4096, 1, 0, 0, 0, 0, {0}};
  std::memcpy(block, &head, kDebugBlockHeader);
  auto used = [&] {
    uint32_t u;
    std::memcpy(&u, block + offsetof(_debugmsgs_data_, used), 4);
    return u;
  };
  int sent = 0;
  for (auto start = std::chrono::steady_clock::now();
       used() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5); ++sent) {
    nifty_debugmessage_to(name.c_str(), "late");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(5u, used());  // "late" and its zero
  EXPECT_STREQ("late", reinterpret_cast<const char*>(block + kDebugBlockHeader));
  EXPECT_LE(DebugBlockOpens() - before, 3u) << sent << " messages";
  // With the viewer there, a message opens its block once.
  uint32_t opens = DebugBlockOpens();
  nifty_debugmessage_to(name.c_str(), "again");
  EXPECT_EQ(opens + 1, DebugBlockOpens());
  EXPECT_EQ(11u, used());
  munmap(block, 4096);
  shm_unlink(("/" + name).c_str());
}

}  // namespace
