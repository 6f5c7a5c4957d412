// The user's build folder: what it accepts as its own, the records of builds, fresh names.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "BuildFolder.h"
#include "MD5.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a directory named after it, so tests do not meet in the same place. The build
// folder itself is not made here: the tests call OpenBuildFolder for that. Its path ends in a
// slash because file names are appended to it directly.
class BuildFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch = (fs::current_path() / (std::string("BuildFolder.") + info->name())).string();
    // An earlier run that was stopped before TearDown may have left files behind, and these would
    // upset the checks.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    folder = scratch + "/Ravlex Builds/";
  }
  void TearDown() override { fs::remove_all(scratch); }

  void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call reads it.
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string scratch, folder;
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself and not at its target. If it fails, the zeroed structure gives
  // mode 0, which matches none of the expected modes.
  lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST_F(BuildFolderTest, IsMadeClosedToOthersAndRefusedWhenNotTheUsersOwn) {
  std::string error;
  ASSERT_TRUE(OpenBuildFolder(folder, &error)) << error;
  EXPECT_EQ(0700u, ModeOf(scratch + "/Ravlex Builds"));
  EXPECT_TRUE(OpenBuildFolder(folder, &error)) << "an existing folder of the user's own";

  chmod((scratch + "/Ravlex Builds").c_str(), 0755);
  EXPECT_FALSE(OpenBuildFolder(folder, &error));
  EXPECT_NE(std::string::npos, error.find("open to other users")) << error;

  // A link to a folder of the user's own is still a link: someone may have made it.
  fs::create_directories(scratch + "/elsewhere");
  // With mode 0700 the target would be accepted on its own, so the link is the only reason left
  // for refusing.
  chmod((scratch + "/elsewhere").c_str(), 0700);
  fs::create_directory_symlink(scratch + "/elsewhere", scratch + "/linked");
  EXPECT_FALSE(OpenBuildFolder(scratch + "/linked/", &error));
  EXPECT_NE(std::string::npos, error.find("is a link")) << error;

  Write(scratch + "/plain", "x");
  EXPECT_FALSE(OpenBuildFolder(scratch + "/plain/", &error));
}

TEST_F(BuildFolderTest, AFileDigestIsTheMD5OfItsBytesAndNoLinkIsFollowed) {
  std::string error;
  ASSERT_TRUE(OpenBuildFolder(folder, &error));
  Write(folder + "lib.so", "abc");
  unsigned char digest[16];
  ASSERT_TRUE(DigestFile(folder + "lib.so", digest, &error)) << error;
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", DigestText(digest));
  // The link points to the file that was just digested successfully, so the refusal can only come
  // from the link.
  fs::create_symlink(folder + "lib.so", folder + "link.so");
  EXPECT_FALSE(DigestFile(folder + "link.so", digest, &error));
  EXPECT_FALSE(DigestFile(folder + "missing.so", digest, &error));
}

TEST_F(BuildFolderTest, RecordsReadBackAndAreFoundByTheirTextsDigest) {
  std::string error;
  ASSERT_TRUE(OpenBuildFolder(folder, &error));
  BuildRecord record;
  record.name = "Ravlexion_#0A1B2C3D";
  md5("text", 4, record.text);
  md5("library", 7, record.library);
  // The second name has two points in it and must come back whole.
  record.sources = {{"cube.position", 0x434F5244}, {"light.color.R", 0x43524742}};
  ASSERT_TRUE(WriteBuildRecord(folder, record, &error)) << error;
  EXPECT_EQ(0600u, ModeOf(folder + record.name + ".record"));

  BuildRecord back;
  ASSERT_TRUE(ReadBuildRecord(folder, record.name, &back, &error)) << error;
  EXPECT_EQ(record.name, back.name);
  EXPECT_EQ(0, std::memcmp(record.text, back.text, 16));
  EXPECT_EQ(0, std::memcmp(record.library, back.library, 16));
  ASSERT_EQ(2u, back.sources.size());
  EXPECT_EQ("light.color.R", back.sources[1].variablename);
  EXPECT_EQ(0x43524742u, back.sources[1].channelType);

  BuildRecord found;
  // The search goes by the digest of the text alone; the name is part of the answer.
  EXPECT_TRUE(FindBuildRecord(folder, record.text, &found));
  EXPECT_EQ(record.name, found.name);
  unsigned char other[16];
  md5("other", 5, other);
  EXPECT_FALSE(FindBuildRecord(folder, other, &found));

  // A spoiled record is no record.
  for (const std::string& spoiled :
       {std::string("ravlex build 1\nname Ravlexion_#0A1B2C3D\ntext 12\nlibrary 34\n"),
        std::string("something else\n"), std::string("ravlex build 1\nname Ravlexion_#0A1B2C3D\n")}) {
    // Each text replaces the one good record under its own name. The first has digests that are
    // too short, the second a wrong opening line, and the third no digests at all.
    Write(folder + record.name + ".record", spoiled);
    EXPECT_FALSE(ReadBuildRecord(folder, record.name, &back, &error)) << spoiled;
    EXPECT_FALSE(FindBuildRecord(folder, record.text, &found));
  }
}

TEST_F(BuildFolderTest, FreshNamesAreTakenAtOnceAndBuildsRemovedWhole) {
  std::string error, first, second;
  ASSERT_TRUE(OpenBuildFolder(folder, &error));
  ASSERT_TRUE(ReserveBuildName(folder, &first, &error)) << error;
  // The first name is already taken by its .cpp file, which the call creates itself, so the second
  // call has to find another.
  ASSERT_TRUE(ReserveBuildName(folder, &second, &error)) << error;
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    // The fixed beginning has 11 characters and 8 hexadecimal digits in capitals follow, 19 in
    // all.
    ASSERT_EQ(19u, name.size());
    EXPECT_EQ("Ravlexion_#", name.substr(0, 11));
    EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789ABCDEF", 11)) << name;
    EXPECT_TRUE(fs::exists(folder + name + ".cpp"));
  }
  Write(folder + first + "_prefix.h", "x");
  fs::create_directories(folder + first + ".bundle/Contents/Linux");
  Write(folder + first + ".bundle/Contents/Linux/librv" + first + ".so", "x");
  // Removal goes by the build's name and takes the source, the prefix header and the bundle with
  // its contents. The second build, which differs only in its digits, must stay.
  RemoveBuild(folder, first);
  EXPECT_FALSE(fs::exists(folder + first + ".cpp"));
  EXPECT_FALSE(fs::exists(folder + first + "_prefix.h"));
  EXPECT_FALSE(fs::exists(folder + first + ".bundle"));
  EXPECT_TRUE(fs::exists(folder + second + ".cpp"));
  // Only names of builds are removed.
  Write(folder + "keep.cpp", "x");
  // "keep" does not have the form of a build name, so its file stays although the .cpp ending
  // would match.
  RemoveBuild(folder, "keep");
  EXPECT_TRUE(fs::exists(folder + "keep.cpp"));
}

}  // namespace
