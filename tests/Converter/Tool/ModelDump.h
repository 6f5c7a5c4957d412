#ifndef MODELDUMP_H
#define MODELDUMP_H

#include <cstdint>
#include <string>

// The canonical text of the model in memory, for golden tests: the model header, then each
// group in list order with its record, attributes, chunks, coordinates (in creation order,
// numbered from 1) and polygons (in stored order, their vertices by coordinate number).
// One fact per line, keys before values, numbers in fixed formats: floats with six
// decimals (-0 printed as 0), colour words and flags as eight hexadecimal digits. Nothing
// that depends on addresses, time or the clock is printed; group time stamps are left out.
struct ModelDumpOptions {
    bool chunkData = true;  // the bytes of group chunks in hexadecimal, else only id and size
};

std::string DumpModel(const ModelDumpOptions& options = ModelDumpOptions());

// Groups of the list looked at by dumps since the program started: twice the groups dumped.
uint64_t DumpGroupSteps();

#endif
