#ifndef VALUE_H
#define VALUE_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DCoordinateArithmetic.h"

class symbol;

// d truncated toward zero. Numbers outside the 32-bit range and NaN give INT32_MIN, as the
// processor's own conversion does.
inline int32_t valueInteger(double d) {
  // Outside the range the conversion is undefined in C++; the processor answers INT32_MIN.
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// The tag of a value, one byte.
enum t_value : uint8_t {
  value_NONE = 0,
  value_FLOAT = 1,
  value_VECTOR = 2,
  value_STRING = 3,
  value_DATA = 4,
  value_VECTOR4 = 5,
  value_ARRAY = 6,
  value_OBJECT = 7
};

constexpr int kValueTagCount = 8;

// "void", "float", "vec", ... indexed by the tag; the texts of the type messages.
extern const char* const kValueTypeNames[kValueTagCount];

// Components a value can select (member): 0 none, 1 the fourth (A), 2 X, 3 Y, 4 Z.
enum : int32_t { member_NONE = 0, member_A = 1, member_X = 2, member_Y = 3, member_Z = 4 };

// A tagged value of the language: a number, a vector, a text, a data block or an array.
// A value loaded from a variable keeps the symbol in var, which makes it an assignable place;
// a selected member makes the value stand for that one component.
//
// Data blocks: only a value whose ownsData is set frees its block; assign and assign_member
// share the block. Array elements belong to the value that created them (createArray) and are
// freed with it; copies never receive elements, so no element has two owners.
class value final {
 public:
  symbol* var;
  int32_t pos;     // first character of the producing token in the text
  int32_t posEnd;  // just behind it
  int32_t member;
  DCoordinate floatval;  // a float lives in x
  double floatval_a;
  unsigned char string[256];  // length-prefixed
  bool rawstring;             // straight from a string literal of the text
  t_value tag;
  bool ownsData;
  void* dataPtr;
  uint32_t dataSize;
  int32_t dataTag;
  uint32_t memSize;
  std::vector<value*> arrayvalue;

  value();
  value(const value& source);
  value& operator=(const value&) = delete;
  ~value();

  bool isFloat() const { return tag == value_FLOAT || member != 0; }
  bool isVector() const { return tag == value_VECTOR && member == 0; }
  bool isVector4() const { return tag == value_VECTOR4 && member == 0; }
  bool isNone() const { return tag == value_NONE; }
  bool isString() const { return tag == value_STRING; }
  bool isData() const { return tag == value_DATA; }
  bool isArray() const { return tag == value_ARRAY; }
  bool isObject() const { return tag == value_OBJECT; }

  // The selected component, or x; the tag is not looked at.
  double getFloat() const {
    switch (member) {
      case member_A: return floatval_a;
      case member_Y: return floatval.y;
      case member_Z: return floatval.z;
      default: return floatval.x;
    }
  }
  // getFloat truncated toward zero (valueInteger).
  int32_t getInteger() const { return valueInteger(getFloat()); }
  // True when the low 8 bits of getInteger are not all zero (0.9 and 256 are false).
  bool getBoolean() const { return (getInteger() & 0xFF) != 0; }
  DCoordinate getVector() const { return floatval; }
  DCoordinate4 getVector4() const {
    return DCoordinate4{floatval.x, floatval.y, floatval.z, floatval_a};
  }
  double getVectorX() const { return floatval.x; }
  double getVectorY() const { return floatval.y; }
  double getVectorZ() const { return floatval.z; }
  double getVector4A() const { return floatval_a; }
  void setVectorX(double d) { floatval.x = d; }
  void setVectorY(double d) { floatval.y = d; }
  void setVectorZ(double d) { floatval.z = d; }
  void setVector4A(double d) { floatval_a = d; }
  const unsigned char* getString() const { return string; }
  unsigned char* getString() { return string; }
  // float: |x|; vec, vec4: Euclidean length; string: its length; other tags 0.
  double length() const;

  // Slot order of the original design; kept virtual as they were.
  virtual void setData(const void* source, uint32_t memSize, uint32_t dataSize,
                       int32_t dataTag);
  virtual bool setMember(int32_t m);
  virtual int32_t getMember() const { return member; }
  virtual bool createArray(int32_t n);
  virtual value* indexArray(int32_t i);
  virtual int32_t sizeofArray() const { return static_cast<int32_t>(arrayvalue.size()); }
  // Writes a source variable to the host at once (the setup phase).
  virtual void assign_now();
  // These run for nearly every token: kept here so the evaluator's calls are inlined.
  virtual void freeData() {
    if (ownsData && dataPtr != nullptr) std::free(dataPtr);
    dataPtr = nullptr;
    ownsData = false;
    tag = value_NONE;
  }
  virtual void assign(const value& source) {
    freeData();
    if (source.member == 0) {
      tag = source.tag;
      floatval = source.floatval;
      floatval_a = source.floatval_a;
      member = 0;
    } else {
      setFloat(source.getFloat());
    }
    copyCommon(source);
  }
  virtual void assign_member(const value& source, int32_t m);

  // In place, what destroying this value and making it anew as a copy of source would leave
  // (the copy constructor's fields, the array's elements freed); without the two calls.
  void becomeCopyOf(const value& source) {
    freeData();
    if (arrayvalue.capacity() != 0) {
      for (value* element : arrayvalue) delete element;
      std::vector<value*>().swap(arrayvalue);
    }
    var = nullptr;
    pos = 0;
    posEnd = 0;
    member = 0;
    rawstring = false;
    assign(source);
    ownsData = false;
  }

  // With member 0: freeData, becomes the float d (y, z, a cleared, no text: a number must not
  // carry a text its place held before); with a member selected only that component is stored.
  void setFloat(double d) {
    switch (member) {
      case member_A: floatval_a = d; break;
      case member_X: floatval.x = d; break;
      case member_Y: floatval.y = d; break;
      case member_Z: floatval.z = d; break;
      default:
        freeData();
        tag = value_FLOAT;
        member = 0;
        floatval.x = d;
        floatval.y = 0.0;
        floatval.z = 0.0;
        floatval_a = 0.0;
        string[0] = 0;
        break;
    }
  }
  // freeData, tag t, member 0; the number fields keep their contents.
  void setTag(t_value t);
  // assign_member when m is not 0, else assign; a data result then gets a private block.
  void assign_douplicate(const value& source, int32_t m) {
    if (source.tag != value_DATA) {  // no block of its own to copy
      if (m != 0) assign_member(source, m);
      else assign(source);
      if (tag == value_DATA) freeData();
      return;
    }
    assignDuplicateData(source, m);
  }

  // Result stores of the built-ins: freeData, the tag, member 0, the numbers and no text.
  void setVector(const DCoordinate& v);
  void setVector4(const DCoordinate4& v);
  // freeData, a text value (member 0, rawstring false); the text is length-prefixed.
  void setText(const unsigned char* text);

 private:
  void assignDuplicateData(const value& source, int32_t m);

  // Shares the source's data block and copies its text; the caller decides about ownership.
  // A text is copied up to its length only: the bytes behind it stay as they were.
  void copyCommon(const value& source) {
    if (source.string[0] == 0) string[0] = 0;
    else std::memcpy(string, source.string, static_cast<size_t>(source.string[0]) + 1);
    ownsData = false;
    dataPtr = source.dataPtr;
    dataSize = source.dataSize;
    dataTag = source.dataTag;
    memSize = source.memSize;
  }
};

#endif
