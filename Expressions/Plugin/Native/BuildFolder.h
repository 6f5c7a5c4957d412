#ifndef BUILDFOLDER_H
#define BUILDFOLDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "CppTranslation.h"

// The folder of the user's own in which expressions are written, built and loaded from, and
// the record of each build there. Nobody else may write into it: it must be a folder, no link,
// owned by the user and closed to everybody else (mode 0700). A library is loaded only when
// its file's digest is the one its build recorded, next to the digest of the text it was built
// from and the source channels it was built for. Folder paths end with their separator.

// Creates the folder (mode 0700) when it is missing and checks it; false with the reason.
bool OpenBuildFolder(const std::string& folder, std::string* error);

// The MD5 digest of a regular file of the user's own (a link is not followed).
bool DigestFile(const std::string& path, unsigned char digest[16], std::string* error);

struct BuildRecord {
  std::string name;            // N
  unsigned char text[16];      // digest of the expression text translated
  unsigned char library[16];   // digest of the library file the build made
  std::vector<CppSource> sources;
};

// N.record in the folder, replaced as a whole.
bool WriteBuildRecord(const std::string& folder, const BuildRecord& record, std::string* error);
bool ReadBuildRecord(const std::string& folder, const std::string& name, BuildRecord* record,
                     std::string* error);
// The record of a build of the text with that digest; false when there is none.
bool FindBuildRecord(const std::string& folder, const unsigned char text[16], BuildRecord* record);

// A fresh name "Ravlexion_#%08lX" for a build: its C++ file is created empty at once, so that
// no other build takes the name, and no file of the folder had it.
bool ReserveBuildName(const std::string& folder, std::string* name, std::string* error);
// Every file of a build: N.cpp, N_prefix.h, N.record and the folder N.bundle.
void RemoveBuild(const std::string& folder, const std::string& name);

// Writes a file (mode 0600), replacing what was there; a link is not followed.
bool WriteBuildFile(const std::string& path, const std::string& content, std::string* error);

// "0123...ef", 32 characters.
std::string DigestText(const unsigned char digest[16]);

#endif
