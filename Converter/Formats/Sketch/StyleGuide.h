#ifndef STYLEGUIDE_H
#define STYLEGUIDE_H

// The object database of a Sketch file: types and attributes declared by the language
// resource, objects read from the prelude and the file, and the lookups that the model
// builder makes (an attribute that an object leaves out is taken from the type's unnamed
// prototype, and "like" references lead on to other objects).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace styleguide {

constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

// Inline objects deeper than this are refused, so that the parser's recursion stays bounded.
constexpr int kDeepestInlineObject = 64;

struct Attribute {
    uint32_t code = 0;
    std::string name;
    std::string referencedName;
    int32_t referencedType = -1;
};

struct Type {
    std::string name;
    std::vector<Attribute> attributes;
    std::vector<int32_t> objects;  // the listed objects, in file order
    std::unordered_map<std::string, int32_t> named;  // the first listed object of each name
};

struct Value {
    int32_t referencedType = -1;  // -1 for a plain value
    int32_t inlineObject = -1;
    std::vector<double> numbers;  // the numbers of a plain value (a 'VERT': index, x, y, z)
    std::string text;             // a 'STRG' value, or the name a reference looks up
};

struct Object {
    int32_t type = -1;
    std::string name;
    uint32_t stamp = 0;
    std::vector<std::vector<Value>> slots;  // one per attribute of the type
};

// What a lookup for a reference wants: a plain value, any reference, or a type's.
constexpr int32_t kPlain = -1;
constexpr int32_t kAnyType = -2;

class Database {
public:
    // The language from the bytes of a 'Styl' resource: each record a big-endian 32-bit
    // code and two length-prefixed names. False after the report.
    bool LoadLanguage(const unsigned char* data, size_t size);
    // Definitions from the text of the current input (the prelude flag: unnamed objects are
    // prototypes, and the file's progress is not stepped).
    void ParseInput(bool prelude);
    // The same from a text in memory (the prelude).
    void ParseText(const std::string& text, bool prelude);

    int32_t FindType(const std::string& name) const;
    const std::vector<Type>& Types() const { return types; }
    const std::vector<Object>& Objects() const { return objects; }

    // The values of a plain attribute of that code (none when it resolves to another code).
    const std::vector<Value>* Values(int32_t object, const std::string& name, uint32_t code);
    size_t Count(int32_t object, const std::string& name, uint32_t code);
    bool Bool(int32_t object, const std::string& name);
    int32_t Int(int32_t object, const std::string& name);
    double Real(int32_t object, const std::string& name);
    // 'VECT' (three numbers, default 0 0 0) and 'VEC4' (four, default 0 0 1 0).
    void Vector(int32_t object, const std::string& name, double v[3]);
    void Vector4(int32_t object, const std::string& name, double v[4]);

    // References of an attribute to the named type (empty: any type).
    size_t ReferenceCount(int32_t object, const std::string& name, const std::string& type);
    // The index-th referenced object; the type's prototype when nothing is found and a type
    // was named; -1 for none.
    int32_t Reference(int32_t object, const std::string& name, const std::string& type,
                      size_t index);
    int32_t Prototype(int32_t type) const;

    // The reader of tokens, from the current input or from a text in memory.
    struct Tokens;

private:
    const std::vector<Value>* Resolve(int32_t object, const std::string& name, int32_t wanted,
                                      uint32_t* code);
    int32_t FindAttribute(int32_t type, const std::string& name) const;
    int32_t FindNamed(int32_t type, const std::string& name) const;
    int32_t Target(const Value& value) const;
    bool Take(uint64_t bytes);
    // A new object of the type, not listed; -1 after the report when it does not fit.
    int32_t NewObject(int32_t type, const std::string& name);
    void Definitions(Tokens& t);
    void Body(Tokens& t, int32_t object, int depth);
    bool SkipUndeclared(Tokens& t);
    void ValueList(Tokens& t, int32_t object, int32_t slot, uint32_t code, int32_t type, int depth);
    void OneValue(Tokens& t, const std::string& first, int32_t object, int32_t slot, uint32_t code,
                  int32_t type, int depth);
    void AddValue(int32_t object, int32_t slot, Value&& value, size_t dataBytes);

    std::vector<Type> types;
    std::vector<Object> objects;
    uint32_t stamp = 0;
    uint64_t bytes = 0;  // what the database would take of the model memory
    bool prelude = false;
};

}  // namespace styleguide

#endif
