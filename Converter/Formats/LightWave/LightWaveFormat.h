#ifndef LIGHTWAVEFORMAT_H
#define LIGHTWAVEFORMAT_H

// LightWave objects: IFF forms 'LWOB' and 'LWO2' read, one group per layer and surface;
// 'LWOB' written, one surface per group. Both entries work on the current buffers and report
// their own failures (FormatEntries.h).
bool ImportLightWave();
bool ExportLightWave();
// For tests: true reads every corner's coordinate through the hash and makes no pages
// resident first (the result is the same).
void SetPlainLightWaveReading(bool plain);

#endif
