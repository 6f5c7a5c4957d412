/*
 * Fills, copies and releases tagged values, and writes a source variable's numbers to the host.
 * The setters for data, vectors and text call freeData first and set the tag after it, because
 * freeData resets the tag to void. Plain assignment shares the source's data block without owning
 * it, so that block must outlive the copy's use of it; assignDuplicateData gives the target a
 * block of its own. A selected member narrows a store to one component.
 */
#include "value.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ChannelRec.h"
#include "ExprHost.h"
#include "HostSetChannelKeyRec.h"
#include "symbol.h"

// The order must follow the numbers of t_value: index 0 is value_NONE, index 5 value_VECTOR4.
const char* const kValueTypeNames[kValueTagCount] = {"void",   "float", "vec",   "string",
                                                     "data",   "vec4",  "array", "object"};

// The number fields start at zero (not left indeterminate) so that copying a fresh stack value
// never reads uninitialised memory.
value::value()
    : var(nullptr),
      pos(0),
      posEnd(0),
      member(0),
      floatval{0.0, 0.0, 0.0},
      floatval_a(0.0),
      rawstring(false),
      tag(value_NONE),
      ownsData(false),
      dataPtr(nullptr),
      dataSize(0),
      dataTag(0),
      memSize(0) {
  string[0] = 0;
}

// The copy gets no var, positions or array elements. A source with a selected member arrives as a
// float: vec 1, 2, 3 with Y selected becomes 2.
value::value(const value& source) : value() {
  assign(source);
  ownsData = false;
}

value::~value() {
  freeData();
  for (value* element : arrayvalue) delete element;
}

// The tag alone decides and a selected member is ignored: vec 3, 4, 0 gives 5 even with X
// selected.
double value::length() const {
  switch (tag) {
    case value_FLOAT: return std::fabs(floatval.x);
    case value_VECTOR:
      return std::sqrt(floatval.x * floatval.x + floatval.y * floatval.y +
                       floatval.z * floatval.z);
    case value_VECTOR4:
      return std::sqrt(floatval.x * floatval.x + floatval.y * floatval.y +
                       floatval.z * floatval.z + floatval_a * floatval_a);
    case value_STRING: return string[0];
    default: return 0.0;
  }
}

void value::setData(const void* source, uint32_t newMemSize, uint32_t newDataSize,
                    int32_t newDataTag) {
  // The old block goes before the copy is made, so source must not point into a block this value
  // owns. A null source leaves the new bytes unset.
  freeData();
  // malloc(0) may answer null; one byte keeps an empty block a block.
  void* block = std::malloc(newMemSize == 0 ? 1 : newMemSize);
  if (block == nullptr) {
    tag = value_NONE;
    return;
  }
  if (newMemSize != 0 && source != nullptr) std::memcpy(block, source, newMemSize);
  dataPtr = block;
  memSize = newMemSize;
  dataSize = newDataSize;
  dataTag = newDataTag;
  ownsData = true;
  tag = value_DATA;
}

// A vec takes members 2 to 4 and a vec4 also 1, the fourth component. A refused m, 0 included,
// leaves the earlier selection in place.
bool value::setMember(int32_t m) {
  bool accepted = false;
  if (tag == value_VECTOR) accepted = (m >= member_X && m <= member_Z);
  else if (tag == value_VECTOR4) accepted = (m >= member_A && m <= member_Z);
  if (accepted) member = m;
  return accepted;
}

bool value::createArray(int32_t n) {
  tag = value_ARRAY;
  for (int32_t i = 0; i < n; ++i) {
    value* element = new value;
    element->setFloat(0.0);
    arrayvalue.push_back(element);
  }
  return true;
}

value* value::indexArray(int32_t i) {
  // As unsigned, -1 becomes 4294967295, so one comparison refuses negative and too large indexes
  // alike.
  uint32_t index = static_cast<uint32_t>(i);
  return index < arrayvalue.size() ? arrayvalue[index] : nullptr;
}

// Acts only when var leads to an indexed variable; other values return without a call to the host.
void value::assign_now() {
  if (var == nullptr) return;
  symbol* s = var->real_symbol;
  if (s == nullptr || s->tag != symbol_INDEXEDVARIABLE) return;
  unsigned char buffer[256];
  std::memset(buffer, 0, sizeof buffer);
  double values[4] = {floatval.x, floatval.y, floatval.z, floatval_a};
  ExprGetHost()->SetBufferValue(buffer, s->channelType, values);
  int32_t hostId = s->channelRec != nullptr ? s->channelRec->chanID.channelnum * 10 : 0;
  HostSetChannelKeyRec rec;
  rec.theReference = s->reference;
  rec.theChannelOwner = s->object;
  rec.theChannelReference = hostId;
  rec.theChannelID = hostId;
  rec.theDataType = static_cast<uint32_t>(s->channelType);
  // The record points at a buffer on this stack frame, so the data is valid only during the
  // hostproc call.
  rec.theData = buffer;
  rec.theKeyPart = 10;
  rec.theKeySubPart = ExprFourCC("CPAL");
  rec.theKeyIndex = 1;
  if (s->hostproc == nullptr) return;
  if (s->hostproc(ExprFourCC("SCHK"), static_cast<int32_t>(sizeof rec), &rec) != 0)
    ExprGetHost()->Beep();
}


// With m 0 the source's tag and numbers are taken whole. Otherwise one component changes and the
// tag stays: vec 1, 2, 3 with m Y and a source of 9 becomes 1, 9, 3.
void value::assign_member(const value& source, int32_t m) {
  if (m == 0) {
    freeData();
    tag = source.tag;
    floatval = source.floatval;
    floatval_a = source.floatval_a;
    member = 0;
  } else {
    double d = source.getFloat();
    switch (tag) {
      case value_FLOAT: setFloat(d); break;
      case value_VECTOR:
        if (m == member_X) floatval.x = d;
        else if (m == member_Y) floatval.y = d;
        else if (m == member_Z) floatval.z = d;
        break;
      case value_VECTOR4:
        if (m == member_A) floatval_a = d;
        else if (m == member_X) floatval.x = d;
        else if (m == member_Y) floatval.y = d;
        else if (m == member_Z) floatval.z = d;
        break;
      default: break;
    }
    // The block is shared below; a block this value owned must not leak.
    if (ownsData && dataPtr != nullptr && dataPtr != source.dataPtr) std::free(dataPtr);
  }
  copyCommon(source);
}

void value::setTag(t_value t) {
  freeData();
  tag = t;
  member = 0;
}

void value::assignDuplicateData(const value& source, int32_t m) {
  // The private block is copied before assigning: the source may share this value's own block
  // (d = d), which assigning frees.
  void* privateBlock = nullptr;
  bool copied = false;
  if (source.tag == value_DATA && source.dataPtr != nullptr) {
    privateBlock = std::malloc(source.memSize == 0 ? 1 : source.memSize);
    if (privateBlock != nullptr && source.memSize != 0)
      std::memcpy(privateBlock, source.dataPtr, source.memSize);
    copied = true;
  }
  uint32_t sourceMemSize = source.memSize, sourceDataSize = source.dataSize;
  int32_t sourceDataTag = source.dataTag;
  if (m != 0) assign_member(source, m);
  else assign(source);
  // The result is not data when, for example, one component of a vector was the target; the
  // private copy is then dropped.
  if (tag != value_DATA) {
    std::free(privateBlock);
    return;
  }
  // Lets go of the block shared by the assignment without freeing it, as ownsData is false by now.
  // It also voids the tag, which is why the tag is set again at the end.
  freeData();
  if (!copied || privateBlock == nullptr) return;  // no memory: a void value, as setData
  dataPtr = privateBlock;
  memSize = sourceMemSize;
  dataSize = sourceDataSize;
  dataTag = sourceDataTag;
  ownsData = true;
  tag = value_DATA;
}

void value::setVector(const DCoordinate& v) {
  freeData();
  tag = value_VECTOR;
  member = 0;
  floatval = v;
  string[0] = 0;
}

void value::setVector4(const DCoordinate4& v) {
  freeData();
  tag = value_VECTOR4;
  member = 0;
  floatval = DCoordinate{v.x, v.y, v.z};
  floatval_a = v.a;
  string[0] = 0;
}

void value::setText(const unsigned char* text) {
  freeData();
  tag = value_STRING;
  member = 0;
  rawstring = false;
  // A text holds no numbers: what string() reads of it must not be those of whatever the
  // value held before.
  floatval = DCoordinate{0.0, 0.0, 0.0};
  floatval_a = 0.0;
  // The count includes the length byte, so the longest text, 255 characters, fills string exactly.
  // memmove allows text to lie in this value's own string.
  std::memmove(string, text, static_cast<size_t>(text[0]) + 1);
}
