/*
 * Keeps builds in a folder private to the user, where a build's source, bundle and record share
 * one generated name. OpenBuildFolder makes or checks the folder, ReserveBuildName claims a name
 * by creating its empty source file, and WriteBuildRecord stores the digests of the text and the
 * library under that name. FindBuildRecord later looks a build up by its text digest, reading
 * records through the same strict parser as ReadBuildRecord. Apart from OpenBuildFolder, the
 * functions append names directly to folder, so it must end in a slash. Most failures return false
 * with a message in error.
 */
#include "BuildFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "MD5.h"

namespace {

// Largest sizes accepted on opening: 1 MiB for a record and 1 GiB for a file to digest. A file of
// exactly the limit still passes.
constexpr off_t kLongestRecord = 1 << 20;
constexpr off_t kLongestLibrary = off_t(1) << 30;
const char* const kRecordHeading = "ravlex build 1";
const char* const kRecordSuffix = ".record";

// Reads errno, so call it before close, unlink or anything else that may change errno.
std::string why(const std::string& what) { return what + ": " + std::strerror(errno); }

// Closes the descriptor on every way out of a scope; -1 from a failed open is held but not closed.
// Do not copy one, as both copies would close the same descriptor.
struct Descriptor {
  int fd;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// Opens a file of the user's own for reading: regular, not a link, not too large.
int openOwnFile(const std::string& path, off_t longest, off_t* size, std::string* error) {
  // O_NOFOLLOW refuses a link only in the last part of the path; links among its folders are still
  // followed.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = why(path);
    return -1;
  }
  struct stat st {};
  // The checks use the open descriptor, not the path, so they describe the very file that will be
  // read even if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_size > longest) {
    *error = path + " is no file of this user's own";
    close(fd);
    return -1;
  }
  *size = st.st_size;
  return fd;
}

bool readAll(int fd, std::string* out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has failed without an error in the file, so it is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, size_t(n));
  }
}

// Accepts just what DigestText writes, 32 digits in lower case; "a7" gives 10 * 16 + 7 = 167. On
// failure digest may already be partly overwritten.
bool parseDigest(const std::string& hex, unsigned char digest[16]) {
  if (hex.size() != 32) return false;
  for (size_t i = 0; i < 16; ++i) {
    unsigned value = 0;
    for (size_t k = 0; k < 2; ++k) {
      char c = hex[2 * i + k];
      int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (v < 0) return false;
      value = value * 16 + unsigned(v);
    }
    digest[i] = static_cast<unsigned char>(value);
  }
  return true;
}

// The form ReserveBuildName produces: 11 fixed characters and 8 upper-case hex digits. It leaves
// no place for a slash, so a path made from such a name stays directly in the folder.
bool goodName(const std::string& name) {
  if (name.size() != 19 || name.compare(0, 11, "Ravlexion_#") != 0) return false;
  for (size_t i = 11; i < name.size(); ++i)
    if (std::strchr("0123456789ABCDEF", name[i]) == nullptr) return false;
  return true;
}

uint32_t freshNumber() {
  uint32_t n = 0;
  // A failed or short getrandom falls through to random_device. Numbers may repeat, since
  // ReserveBuildName tests each candidate.
  if (getrandom(&n, sizeof n, 0) == ssize_t(sizeof n)) return n;
  std::random_device device;
  return device();
}

}  // namespace

std::string DigestText(const unsigned char digest[16]) {
  std::string s;
  char hex[3];
  for (int i = 0; i < 16; ++i) {
    // The leading zero matters: byte 7 must give "07", or the text would be shorter than the 32
    // digits parseDigest requires.
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    s += hex;
  }
  return s;
}

bool OpenBuildFolder(const std::string& folder, std::string* error) {
  // Trailing slashes are removed because lstat on "dir/" would follow a link and the link test
  // below would not see it.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A folder that already exists is no error here; the tests below decide whether it can be used.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = why("cannot make the build folder " + path);
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    *error = why(path);
    return false;
  }
  // The mask 077 covers all rights of group and others: mode 0755 leaves 055 and is refused, 0700
  // leaves 0 and is accepted.
  if (S_ISLNK(st.st_mode)) *error = "the build folder " + path + " is a link";
  else if (!S_ISDIR(st.st_mode)) *error = path + " is no folder";
  else if (st.st_uid != geteuid()) *error = "the build folder " + path + " belongs to another user";
  else if ((st.st_mode & 077) != 0) *error = "the build folder " + path + " is open to other users";
  else return true;
  return false;
}

bool DigestFile(const std::string& path, unsigned char digest[16], std::string* error) {
  off_t size = 0;
  // On failure openOwnFile has already set the message. size is needed only for the call; the loop
  // reads to the end of the file.
  Descriptor file(openOwnFile(path, kLongestLibrary, &size, error));
  if (file.fd < 0) return false;
  md5_context ctx;
  md5_starts(&ctx);
  unsigned char buffer[65536];
  for (;;) {
    ssize_t n = read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = why(path);
      return false;
    }
    if (n == 0) break;
    md5_update(&ctx, buffer, size_t(n));
  }
  // Reached only after the whole file has been read, so a failure leaves digest unchanged.
  md5_finish(&ctx, digest);
  return true;
}

bool WriteBuildFile(const std::string& path, const std::string& content, std::string* error) {
  // Mode 0600 applies only when the file is created; an existing file is emptied and keeps its
  // mode.
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.fd < 0) {
    *error = why(path);
    return false;
  }
  size_t done = 0;
  while (done < content.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done. A failure leaves the
    // part already written in the file.
    ssize_t n = write(file.fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = why(path);
      return false;
    }
    done += size_t(n);
  }
  return true;
}

bool WriteBuildRecord(const std::string& folder, const BuildRecord& record, std::string* error) {
  std::string text = std::string(kRecordHeading) + "\nname " + record.name + "\ntext " +
                     DigestText(record.text) + "\nlibrary " + DigestText(record.library) + "\n";
  for (const CppSource& s : record.sources) {
    char type[16];
    // The fixed width of 8 digits puts the variable name at index 16 of the line (7 + 8 + 1),
    // where ReadBuildRecord expects it.
    std::snprintf(type, sizeof type, "%08x", unsigned(s.channelType));
    text += std::string("source ") + type + " " + s.variablename + "\n";
  }
  std::string path = folder + record.name + kRecordSuffix;
  // The record is written under another name and then renamed, so a reader finds the old record or
  // the complete new one. A leftover ".record.new" does not end in ".record", so FindBuildRecord
  // passes over it.
  std::string temporary = path + ".new";
  if (!WriteBuildFile(temporary, text, error)) return false;
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    *error = why(path);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool ReadBuildRecord(const std::string& folder, const std::string& name, BuildRecord* record,
                     std::string* error) {
  std::string path = folder + name + kRecordSuffix;
  off_t size = 0;
  Descriptor file(openOwnFile(path, kLongestRecord, &size, error));
  if (file.fd < 0) return false;
  std::string text;
  if (!readAll(file.fd, &text)) {
    *error = why(path);
    return false;
  }
  // Filled separately, so the caller's record changes only when the whole file has been accepted.
  BuildRecord r;
  bool haveText = false, haveLibrary = false;
  size_t from = 0;
  int line = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    // A last line without its newline was cut off; from then stays short of the end and the final
    // test rejects the record.
    if (end == std::string::npos) break;
    std::string l = text.substr(from, end - from);
    from = end + 1;
    if (line++ == 0) {
      if (l != kRecordHeading) break;
      continue;
    }
    if (l.compare(0, 5, "name ") == 0) {
      r.name = l.substr(5);
    } else if (l.compare(0, 5, "text ") == 0) {
      haveText = parseDigest(l.substr(5), r.text);
    } else if (l.compare(0, 8, "library ") == 0) {
      haveLibrary = parseDigest(l.substr(8), r.library);
    } else if (l.compare(0, 7, "source ") == 0 && l.size() > 16 && l[15] == ' ') {
      char* endOfType = nullptr;
      std::string type = l.substr(7, 8);
      unsigned long t = std::strtoul(type.c_str(), &endOfType, 16);
      if (endOfType == nullptr || *endOfType != 0) break;
      r.sources.push_back(CppSource{l.substr(16), uint32_t(t)});
    } else {
      haveText = false;  // a line of no known kind spoils the record
      break;
    }
  }
  // The name inside must match the file's name, so a record copied or renamed to another build's
  // name is rejected. A wrong heading ends here too, as neither digest has been read.
  if (r.name != name || !haveText || !haveLibrary || from != text.size()) {
    *error = path + " is no build record";
    return false;
  }
  *record = r;
  return true;
}

bool FindBuildRecord(const std::string& folder, const unsigned char text[16], BuildRecord* record) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  const size_t suffix = std::strlen(kRecordSuffix);
  while (dirent* entry = readdir(dir)) {
    std::string file = entry->d_name;
    if (file.size() <= suffix || file.compare(file.size() - suffix, suffix, kRecordSuffix) != 0)
      continue;
    std::string name = file.substr(0, file.size() - suffix);
    BuildRecord r;
    std::string error;
    // Files with other names are not even opened, and a record that cannot be read is skipped
    // without a message, so one bad file does not stop the search.
    if (!goodName(name) || !ReadBuildRecord(folder, name, &r, &error)) continue;
    // Only the text digest is compared; whether the library still exists or matches its digest is
    // not tested here. Of several matches the first in directory order is taken.
    if (std::memcmp(r.text, text, 16) == 0) {
      *record = r;
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool ReserveBuildName(const std::string& folder, std::string* name, std::string* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "Ravlexion_#%08lX", (unsigned long)freshNumber());
    std::string n = candidate;
    struct stat st {};
    // lstat also sees a link whose target is gone, so such a name counts as taken.
    if (lstat((folder + n + ".bundle").c_str(), &st) == 0 ||
        lstat((folder + n + kRecordSuffix).c_str(), &st) == 0)
      continue;
    // O_EXCL makes this the step that claims the name: if two processes draw the same number, one
    // creates the file and the other gets EEXIST and draws again.
    int fd = open((folder + n + ".cpp").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = why(folder + n + ".cpp");
      return false;
    }
    // The empty source file stays behind as the reservation; WriteBuildFile can fill it later
    // because it opens existing files too.
    close(fd);
    *name = n;
    return true;
  }
  *error = "no free name for a build in " + folder;
  return false;
}

void RemoveBuild(const std::string& folder, const std::string& name) {
  // Names of any other form are ignored, since what follows deletes a whole tree.
  if (!goodName(name)) return;
  // Files that do not exist are no problem, as the results are not used. The record goes before
  // the bundle, so that an interrupted removal does not leave a record pointing to half a bundle.
  for (const char* suffix : {".cpp", "_prefix.h", kRecordSuffix}) unlink((folder + name + suffix).c_str());
  std::error_code ignored;
  // remove_all handles a bundle that is a folder as well as a single file, and with an error_code
  // it reports file system errors there instead of throwing.
  std::filesystem::remove_all(folder + name + ".bundle", ignored);
}
