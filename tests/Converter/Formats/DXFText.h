#ifndef DXFTEXT_H
#define DXFTEXT_H

// DXF files laid out by hand for the DXF tests: text groups, the usual sections and records,
// and the binary form; with the converter's resource file (the DXF colour table) open for
// the length of a test, as the application keeps it open.

#include "FWApplicationResources.h"
#include "FWResourceFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace dxf {

struct P {
    double x, y, z;
};

// One group: the code right-aligned in three characters, then the value, each on a line.
inline std::string G(int code, const std::string& value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3d\n", code);
    return text + value + "\n";
}

inline std::string G(int code, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return G(code, std::string(text));
}

inline std::string G(int code, int value)
{
    return G(code, std::to_string(value));
}

// A point as groups 10 + k, 20 + k, 30 + k.
inline std::string XYZ(int k, const P& p)
{
    return G(10 + k, p.x) + G(20 + k, p.y) + G(30 + k, p.z);
}

inline std::string Section(const std::string& name, const std::string& body)
{
    return G(0, "SECTION") + G(2, name) + body + G(0, "ENDSEC");
}

inline std::string Entities(const std::string& body)
{
    return Section("ENTITIES", body) + G(0, "EOF");
}

inline std::string Layers(const std::vector<std::pair<std::string, int>>& layers)
{
    std::string body = G(0, "TABLE") + G(2, "LAYER");
    for (const auto& layer : layers)
        body += G(0, "LAYER") + G(2, layer.first) + G(70, 0) + G(62, layer.second);
    return Section("TABLES", body + G(0, "ENDTAB"));
}

// A 3D face of three or four corners (a triangle repeats its third), with further groups.
inline std::string Face(std::vector<P> corners, const std::string& groups = "")
{
    if (corners.size() == 3)
        corners.push_back(corners[2]);
    std::string face = G(0, "3DFACE") + groups;
    for (int k = 0; k < 4; ++k)
        face += XYZ(k, corners[size_t(k)]);
    return face;
}

inline std::string Square(double z = 0, const std::string& groups = "")
{
    return Face({{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}, groups);
}

inline std::string Block(const std::string& name, const std::string& body,
                         const std::string& groups = "")
{
    return G(0, "BLOCK") + G(2, name) + groups + G(70, 0) + XYZ(0, {0, 0, 0}) + body +
           G(0, "ENDBLK");
}

inline std::string Insert(const std::string& name, const P& at, const std::string& groups = "")
{
    return G(0, "INSERT") + G(2, name) + XYZ(0, at) + groups;
}

// The binary form of groups: the sentinel, then per group a one-byte code (255 and a 16-bit
// code for the larger ones) and its value.
class Binary {
public:
    Binary() : fBytes("AutoCAD Binary DXF\r\n\x1a", 21) { fBytes.push_back('\0'); }
    Binary& Text(int code, const std::string& value)
    {
        Code(code);
        fBytes += value;
        fBytes.push_back('\0');
        return *this;
    }
    Binary& Real(int code, double value)
    {
        Code(code);
        unsigned char bytes[8];
        std::memcpy(bytes, &value, 8);
        fBytes.append(reinterpret_cast<const char*>(bytes), 8);
        return *this;
    }
    Binary& Integer(int code, int16_t value)
    {
        Code(code);
        fBytes.push_back(char(value & 0xFF));
        fBytes.push_back(char((value >> 8) & 0xFF));
        return *this;
    }
    Binary& Corners(const std::vector<P>& corners)
    {
        for (size_t k = 0; k < corners.size(); ++k)
            Real(10 + int(k), corners[k].x).Real(20 + int(k), corners[k].y).Real(30 + int(k), corners[k].z);
        return *this;
    }
    const std::string& Bytes() const { return fBytes; }

private:
    void Code(int code)
    {
        if (code < 255) {
            fBytes.push_back(char(code));
        } else {
            fBytes.push_back(char(255));
            fBytes.push_back(char(code & 0xFF));
            fBytes.push_back(char((code >> 8) & 0xFF));
        }
    }
    std::string fBytes;
};

}  // namespace dxf

// The test program's resource file, compiled beside it from the converter's resources.
class ApplicationResources {
public:
    ApplicationResources()
    {
        std::string path;
        if (FWFindApplicationResourceFile(path))
            fReference = FWResOpenResFileCPath(path.c_str());
    }
    ~ApplicationResources() { Close(); }
    ApplicationResources(const ApplicationResources&) = delete;
    ApplicationResources& operator=(const ApplicationResources&) = delete;

    bool IsOpen() const { return fReference != 0; }
    void Close()
    {
        if (fReference != 0)
            FWResCloseResFile(fReference);
        fReference = 0;
    }

private:
    int16_t fReference = 0;
};

#endif
