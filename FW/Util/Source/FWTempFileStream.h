#ifndef FWTEMPFILESTREAM_H
#define FWTEMPFILESTREAM_H

#include "FWFileStream.h"

// A file stream on a fresh file in the system's temporary folder; the file is removed
// when the stream is destroyed.
class FWTempFileStream : public FWFileStream {
public:
    FWTempFileStream(int32_t mode, int32_t byteOrder);
    ~FWTempFileStream() override;
};

// A path in the system's temporary folder, "<number>.tmp", that does not exist yet.
void FWMakeTempFileName(FWFilePath& path);

#endif
