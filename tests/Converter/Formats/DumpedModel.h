#ifndef DUMPEDMODEL_H
#define DUMPEDMODEL_H

// The groups of the headless tool's dump, for tests that convert a file through the tool and
// read what came out: each group's name and its polygons by position and colour.

#include "FACTBytes.h"
#include "ToolRun.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct DumpedPolygon {
    uint32_t colour = 0;
    std::vector<fact::Point> vertices;
};

struct DumpedGroup {
    std::string name;
    int parent = 0;
    std::vector<fact::Point> coordinates;
    std::vector<DumpedPolygon> polygons;
};

// Whether b runs through the corners of a in the same order from another start: closing a
// group may start a polygon at another corner.
inline bool SameCycle(const std::vector<fact::Point>& a, const std::vector<fact::Point>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t start = 0; start < a.size() || (a.empty() && start == 0); ++start) {
        bool same = true;
        for (size_t i = 0; i < a.size() && same; ++i)
            same = a[(start + i) % a.size()] == b[i];
        if (same)
            return true;
        if (a.empty())
            break;
    }
    return a.empty();
}

inline std::vector<DumpedGroup> DumpedGroups(const std::string& dump)
{
    std::vector<DumpedGroup> groups;
    for (const std::string& line : SplitLines(dump)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "group") {
            groups.emplace_back();
        } else if (groups.empty()) {
            continue;
        } else if (word == "name") {
            const size_t open = line.find('"'), close = line.rfind('"');
            groups.back().name = line.substr(open + 1, close - open - 1);
        } else if (word == "parent") {
            in >> groups.back().parent;
        } else if (word == "coordinate") {
            std::string number, key;
            fact::Point p{};
            in >> number >> key >> p.x >> p.y >> p.z;
            groups.back().coordinates.push_back(p);
        } else if (word == "polygon") {
            std::string number, key, colour, flagsKey, flags, verticesKey;
            in >> number >> key >> colour >> flagsKey >> flags >> verticesKey;
            DumpedPolygon polygon;
            polygon.colour = uint32_t(std::strtoul(colour.c_str(), nullptr, 16));
            int index;
            while (in >> index)
                polygon.vertices.push_back(groups.back().coordinates.at(size_t(index - 1)));
            groups.back().polygons.push_back(polygon);
        }
    }
    return groups;
}

#endif
