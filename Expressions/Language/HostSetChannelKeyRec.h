#ifndef HOSTSETCHANNELKEYREC_H
#define HOSTSETCHANNELKEYREC_H

#include <cstdint>

// The record of the host request 'SCHK': set a key of a channel. Its size follows the build
// (pointers); the request passes sizeof.
struct HostSetChannelKeyRec {
  void* theReference;
  void* theChannelOwner;
  int32_t theChannelReference;  // channel number x 10
  int32_t theChannelID;
  uint32_t theDataType;  // four-character code
  void* theData;
  int32_t theKeyPart;
  uint32_t theKeySubPart;  // four-character code
  int32_t theKeyIndex;
};

#endif
