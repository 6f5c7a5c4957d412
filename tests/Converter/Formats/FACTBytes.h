#ifndef FACTBYTES_H
#define FACTBYTES_H

// The model format's files set out byte by byte, without the translation code: the tests
// make their own files with these and take the writer's files apart with them, so that the
// reader and the writer cannot share one mistake unnoticed.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fact {

inline std::string U8(uint32_t v)
{
    return std::string(1, char(v & 0xFF));
}

inline std::string BE16(uint32_t v)
{
    return U8(v >> 8) + U8(v);
}

inline std::string BE24(uint32_t v)
{
    return U8(v >> 16) + U8(v >> 8) + U8(v);
}

inline std::string BE32(uint32_t v)
{
    return U8(v >> 24) + U8(v >> 16) + U8(v >> 8) + U8(v);
}

// The little-endian forms, for the formats that store their numbers least significant byte
// first.
inline std::string LE16(uint32_t v)
{
    return U8(v) + U8(v >> 8);
}

inline std::string LE32(uint32_t v)
{
    return LE16(v) + LE16(v >> 16);
}

inline std::string LE64(uint64_t v)
{
    return LE32(uint32_t(v)) + LE32(uint32_t(v >> 32));
}

inline std::string LEFloat(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return LE32(bits);
}

// An index of the given width (1 to 4 bytes), big-endian.
inline std::string Index(uint32_t v, int width)
{
    std::string bytes;
    for (int i = width - 1; i >= 0; --i)
        bytes += U8(v >> (8 * i));
    return bytes;
}

inline std::string Single(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return BE32(bits);
}

inline std::string Singles(std::initializer_list<float> values)
{
    std::string bytes;
    for (float f : values)
        bytes += Single(f);
    return bytes;
}

inline std::string Double(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return BE32(uint32_t(bits >> 32)) + BE32(uint32_t(bits));
}

// The 80-bit extended number: sign and exponent word, then the significand with its integer
// bit, most significant byte first. Finite values only.
inline std::string Extended80(double d)
{
    if (d == 0.0)
        return std::string(10, '\0');
    const uint32_t sign = d < 0 ? 0x8000 : 0;
    int e;
    const double f = std::frexp(std::fabs(d), &e);  // f in [0.5, 1)
    const uint64_t significand = uint64_t(std::ldexp(f, 64));
    return BE16(sign | uint32_t(e + 16382)) + BE32(uint32_t(significand >> 32)) +
           BE32(uint32_t(significand));
}

// The 96-bit form: two zero bytes between the exponent word and the significand.
inline std::string Extended96(double d)
{
    const std::string ten = Extended80(d);
    return ten.substr(0, 2) + std::string(2, '\0') + ten.substr(2);
}

inline std::string Chunk(const std::string& id, const std::string& data)
{
    return id + BE32(uint32_t(data.size())) + data;
}

inline std::string Form(const std::string& type, const std::string& content)
{
    return "FORM" + BE32(uint32_t(content.size() + 4)) + type + content;
}

inline std::string Version(uint32_t time = 0)
{
    return Chunk("TVER", BE32(0) + BE32(time));
}

inline std::string Matrix96(const double m[16])
{
    std::string bytes;
    for (int i = 0; i < 16; ++i)
        bytes += Extended96(m[i]);
    return bytes;
}

struct GroupInfo {
    int32_t coordinateCount = 0;
    int32_t polygonCount = 0;
    int32_t thirdCount = 0;
    float bounds[6] = {0, 0, 0, 0, 0, 0};
    uint32_t flags = 0x40000000;
    std::string name;
    uint32_t timeStamp = 0;
    int16_t groupNumber = 0;
    double matrices[4][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    int32_t childCount = 0;
    int32_t descendantCount = 0;
    int32_t lastWord = 0;
};

// The 858-byte body of 'GINF'.
inline std::string GroupInfoBody(const GroupInfo& g)
{
    std::string b = BE32(uint32_t(g.coordinateCount)) + BE32(uint32_t(g.polygonCount)) +
                    BE32(uint32_t(g.thirdCount));
    for (float f : g.bounds)
        b += Single(f);
    b += BE32(g.flags);
    std::string name(32, '\0');
    name[0] = char(g.name.size());
    name.replace(1, g.name.size(), g.name);
    b += name + BE32(g.timeStamp) + BE16(uint16_t(g.groupNumber));
    for (const auto& m : g.matrices)
        b += Matrix96(m);
    b += BE32(uint32_t(g.childCount)) + BE32(uint32_t(g.descendantCount)) +
         BE32(uint32_t(g.lastWord));
    return b;
}

struct GroupAttrs {
    uint16_t flags = 0x2200;
    uint32_t groupColour = 0xFFFFFFFF;
    float value1 = 200.0f;  // glossiness
};

// The 120-byte body of 'GATR' with the new group's values apart from the fields given.
inline std::string GroupAttrsBody(const GroupAttrs& a)
{
    std::string b = BE16(a.flags) + BE32(a.groupColour) + BE32(0xFFFFFFFF) + BE32(0xFFFFFFFF) +
                    Single(a.value1) + BE32(0xFF000000) + Single(1.0f) + BE32(0xFF000000) +
                    BE32(0) + Single(0) + Single(0) + BE32(0xFF000000) + BE32(0xFFFFFFFF);
    for (int i = 0; i < 7; ++i)
        b += Single(1.0f);
    b += BE16(0) + BE32(0xFF000000) + Single(1.0f) + BE32(0);
    for (int i = 0; i < 6; ++i)
        b += Single(0.0f);
    b += Single(1.0f);
    return b;
}

struct Point {
    float x, y, z;
};

inline bool operator==(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

inline std::string Coordinates(const std::vector<Point>& points)
{
    std::string data;
    for (const Point& p : points)
        data += Singles({p.x, p.y, p.z});
    return Chunk("CORD", data);
}

// A short element: type, form 0, colour word, four indices.
inline std::string ShortElement(std::initializer_list<uint32_t> indices, int width,
                                uint32_t colour = 0xFFFFFFFF, uint8_t type = 0)
{
    std::string e = U8(type) + U8(0) + BE32(colour);
    int slots = 0;
    for (uint32_t i : indices) {
        e += Index(i, width);
        ++slots;
    }
    for (; slots < 4; ++slots)
        e += Index(0, width);
    return e;
}

// A long element announcing `pieces` pieces; the pieces follow as separate elements.
inline std::string LongElement(const std::vector<uint32_t>& indices, int width, int32_t pieces,
                               uint32_t colour = 0xFFFFFFFF)
{
    std::string body = BE32(colour) + BE32(uint32_t(pieces));
    for (uint32_t i : indices)
        body += Index(i, width);
    if ((width & 1) && (indices.size() & 1))
        body += U8(0);
    return U8(0) + U8(1) + BE32(uint32_t(body.size())) + body;
}

// A group form: the header form with 'TVER', 'GINF', 'GATR' and any further header chunks,
// then the body chunks.
inline std::string Group(const GroupInfo& info, const std::string& body,
                         const std::string& moreHeader = "", const GroupAttrs& attrs = {})
{
    const std::string header = Version(0x01020304) + Chunk("GINF", GroupInfoBody(info)) +
                               Chunk("GATR", GroupAttrsBody(attrs)) + moreHeader;
    return Form("GRUP", Form("GHDR", header) + body);
}

inline std::string FileHeader()
{
    return Form("FHDR", Version() + Chunk("FINF", std::string(52, '\0')));
}

inline std::string File(const std::string& groups, const std::string& type = "3DFL")
{
    return Form(type, FileHeader() + groups);
}

// ---- taking files apart -------------------------------------------------------------------

inline uint32_t GetBE(const std::string& bytes, size_t offset, int width)
{
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | uint8_t(bytes.at(offset + size_t(i)));
    return v;
}

inline float GetSingle(const std::string& bytes, size_t offset)
{
    const uint32_t bits = GetBE(bytes, offset, 4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// One chunk of a file; a form holds its type and its chunks.
struct Node {
    std::string id;    // the chunk id, or the form's type for a form
    bool form = false;
    std::string data;  // a chunk's data
    std::vector<Node> children;

    const Node* Find(const std::string& name, int nth = 0) const
    {
        for (const Node& child : children)
            if (child.id == name && nth-- == 0)
                return &child;
        return nullptr;
    }
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const Node& child : children)
            ids.push_back(child.form ? "FORM " + child.id : child.id);
        return ids;
    }
};

// Chunks of the content [begin, end): forms are opened, everything else kept whole. Throws
// std::out_of_range when a size runs past the end.
inline std::vector<Node> ParseChunks(const std::string& bytes, size_t begin, size_t end)
{
    std::vector<Node> nodes;
    size_t at = begin;
    while (at + 8 <= end) {
        Node node;
        node.id = bytes.substr(at, 4);
        const size_t size = GetBE(bytes, at + 4, 4);
        if (at + 8 + size > end)
            throw std::out_of_range("chunk " + node.id + " runs past its form");
        if (node.id == "FORM") {
            node.form = true;
            node.id = bytes.substr(at + 8, 4);
            node.children = ParseChunks(bytes, at + 12, at + 8 + size);
        } else {
            node.data = bytes.substr(at + 8, size);
        }
        nodes.push_back(node);
        at += 8 + size;
    }
    if (at != end)
        throw std::out_of_range("bytes left over in a form");
    return nodes;
}

inline Node ParseFile(const std::string& bytes)
{
    const std::vector<Node> top = ParseChunks(bytes, 0, bytes.size());
    if (top.size() != 1 || !top[0].form)
        throw std::out_of_range("not one form");
    return top[0];
}

// One element of an 'ELEM' chunk.
struct Element {
    uint8_t type = 0;
    uint8_t form = 0;
    uint32_t colour = 0;
    int32_t pieces = 0;
    std::vector<uint32_t> indices;  // as stored, zeros included
};

inline std::vector<Element> ParseElements(const std::string& data, int width)
{
    std::vector<Element> elements;
    size_t at = 0;
    while (at + 6 <= data.size()) {
        Element e;
        e.type = uint8_t(data[at]);
        e.form = uint8_t(data[at + 1]);
        if (e.form == 0) {
            e.colour = GetBE(data, at + 2, 4);
            for (int i = 0; i < 4; ++i)
                e.indices.push_back(GetBE(data, at + 6 + size_t(i * width), width));
            at += 6 + size_t(4 * width);
        } else {
            const uint32_t length = GetBE(data, at + 2, 4);
            e.colour = GetBE(data, at + 6, 4);
            e.pieces = int32_t(GetBE(data, at + 10, 4));
            const size_t count = (length - 8) / size_t(width);
            for (size_t i = 0; i < count; ++i)
                e.indices.push_back(GetBE(data, at + 14 + i * size_t(width), width));
            at += 6 + length;
        }
        elements.push_back(e);
    }
    if (at != data.size())
        throw std::out_of_range("bytes left over in ELEM");
    return elements;
}

}  // namespace fact

#endif
