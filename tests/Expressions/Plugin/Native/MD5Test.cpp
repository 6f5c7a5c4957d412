// The digest against RFC 1321's test suite, whole and in pieces.

#include <gtest/gtest.h>

#include <string>

#include "BuildFolder.h"
#include "MD5.h"

namespace {

// Takes the digest in a single call and returns it as text, the form in which the tests compare.
std::string Digest(const std::string& text) {
  unsigned char digest[16];
  md5(text.data(), text.size(), digest);
  return DigestText(digest);
}

TEST(MD5, TheSuiteOfRFC1321) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.digest, Digest(c.text)) << '"' << c.text << '"';
}

// Pieces of 63, 64 and 65 bytes fall just short of, on and just past MD5's block of 64, so the
// context has to carry unfinished blocks from one update to the next.
TEST(MD5, PiecesOfAnyLengthGiveTheSameDigest) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += char('a' + i % 26);
  const std::string whole = Digest(text);
  for (size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 999u}) {
    md5_context ctx;
    md5_starts(&ctx);
    for (size_t at = 0; at < text.size(); at += piece) {
      // The last piece is cut to what is left: with pieces of 7, 142 of them cover 994 bytes and
      // the last takes 6.
      size_t n = text.size() - at < piece ? text.size() - at : piece;
      md5_update(&ctx, reinterpret_cast<const unsigned char*>(text.data()) + at, n);
    }
    unsigned char digest[16];
    // Finishing comes once, after the last piece, because it pads the message and adds its length.
    md5_finish(&ctx, digest);
    EXPECT_EQ(whole, DigestText(digest)) << piece;
  }
}

}  // namespace
