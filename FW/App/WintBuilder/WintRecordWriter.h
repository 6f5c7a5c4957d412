#ifndef WINTRECORDWRITER_H
#define WINTRECORDWRITER_H

#include "WintViewDescription.h"

#include <cstdint>
#include <string>
#include <vector>

class FWView;

// Makes the bytes of a 'WINT' record. The views are built as a program builds a window in
// code: made by their class's factory, attached to a window (which hands out their IDs)
// and linked into its tree; then each writes its own record through the framework's
// serial stream. The writer adds the framing around them: the stream header, the record
// version, the view manager's last ID and, for each view, its class name and record length.
class WintRecordWriter {
public:
    static constexpr int32_t kRecordVersion = 2;

    // Builds the described tree and writes it. False, with a "file:line: sentence" message,
    // for a class without a factory.
    static bool Build(const WintViewDescription& root, bool hasLastID, int32_t lastID,
                      const std::string& fileName, std::vector<unsigned char>& record,
                      std::string& error);

    // Writes a tree that exists (root first, then every view in preorder).
    static void Write(FWView* root, int32_t lastID, std::vector<unsigned char>& record,
                      int32_t recordVersion = kRecordVersion);
};

#endif
