#ifndef EXPRERROR_H
#define EXPRERROR_H

#include <cstdint>

struct calcDataRec;

// Reports one error of the language through the evaluation's ErrorCallback: the code, the
// message (cut to 255 characters) and the range start..end of the text with its line. It stops
// nothing; the caller answers false.
void error(calcDataRec* data, int32_t start, int32_t end, const char* message, int32_t code);

#endif
