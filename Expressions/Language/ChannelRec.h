#ifndef CHANNELREC_H
#define CHANNELREC_H

#include <cstdint>

class symbol;

// A host channel: its number (the host id is ten times it) and its object, null until resolved.
struct ChannelIDRec {
  int32_t channelnum;
  void* object;
};

// One source channel of a plug-in instance: the channel an expression variable is bound to.
struct ChannelRec {
  unsigned char variablename[256];  // length-prefixed: object, '.', channel, optional member
  unsigned char objectname[64];     // length-prefixed
  ChannelIDRec chanID;
  int32_t flags1, flags2;
  double value[4];  // x, y, z, a as the language sees the channel
  int32_t changed;
  int32_t type;         // 1 one number, 2 three, 3 four
  int32_t channelType;  // the host's four-character data type
  symbol* calcsymbol;
  unsigned char rawbuffer[256];
};

#endif
