// The headless conversion tool of the tests: one model file in, its dump or another file
// out (ConversionTool.h).

#include "ConversionTool.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return RunConversionTool(argc, argv, stdout, stderr);
}
