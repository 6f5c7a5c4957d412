#ifndef TRANSLATIONSTATE_H
#define TRANSLATIONSTATE_H

#include "KeyBindings.h"
#include "ModelMatrix.h"

#include <cstdint>

struct ModelGroup;
struct ModelPolygon;

// The one record of conversion settings and model header. Every translation routine reaches
// it through CurrentState() (Translation.h). Flags are bytes holding 0 or 1; names are
// length-prefixed strings; four-character codes have their first character in the high byte.
// This is an in-memory record: its stored form is the settings payload (SettingsPayload.h).
struct TranslationState {
    // The preview's model walk; the translation code never touches these.
    ModelMatrix walkMatrix;
    int32_t walkActive;
    ModelGroup* walkGroup;
    int32_t walkGroupNumber;
    int32_t walkPolygonCount;
    int32_t walkPolygonIndex;
    ModelPolygon* walkPolygon;
    int32_t walkUseGroupColour;

    // Input and output files.
    uint8_t skipKeywordDetection;
    int16_t chosenImportType;  // 0: detect from the file
    int16_t importType;        // 1-30 while a file is read; 0: none
    // The input file's Mac creator and file type: the application takes them from the header
    // of an input kept in MacBinary II or AppleSingle form; a plain file has neither (0).
    uint32_t inputCreator;
    uint32_t inputFileType;
    unsigned char inputName[256];
    int16_t inputFolder;
    int16_t exportType;  // 0-12
    uint32_t outputCreator;
    uint32_t outputFileType;
    unsigned char outputName[256];
    int16_t outputFolder;

    // Model header.
    int32_t totalCoordinates;
    int32_t totalPolygons;
    int32_t countPoints;
    int32_t countLines;
    int32_t countTriangles;
    int32_t countQuads;
    int32_t countLarger;
    int32_t groupCount;
    float modelBounds[6];  // minimum x, y, z, maximum x, y, z in world space

    // Import and post-processing.
    double weldTolerance;
    double weldScale;  // 1 / weldTolerance whenever exactMatching is 0
    double smoothingAngle;  // degrees
    double coplanarAngle;   // degrees
    double collinearAngle;  // degrees
    uint8_t singleGroup;
    uint8_t shareCoordinates;
    uint8_t exactMatching;
    uint8_t fixCones;
    uint8_t skipNormals;
    uint8_t orientPolygons;
    uint8_t smoothing;
    uint8_t mergeCoplanar;
    uint8_t mergeSameColourOnly;
    uint8_t mergeSkipAngleTest;
    uint8_t removeDegenerate;
    uint8_t removeDuplicates;
    uint8_t largePolygonNormals;
    uint8_t alwaysRecomputeNormals;

    // Format options.
    int32_t cyberColumnStep;
    int32_t cyberRowStep;
    uint8_t cyberTriangles;
    uint8_t cyberAverage;
    uint8_t cyberGridFlag;
    double cyberOffset;
    double cyberScale;
    uint8_t dxfSwapYZ;
    int16_t dxfGrouping;
    int16_t dxfPolylineMode;
    int32_t curveSegments;
    uint8_t overrideSubdivision;
    uint8_t subdivisionMethod;
    int32_t subdivisionU;
    int32_t subdivisionV;
    double subdivisionTolerance;

    // Export.
    int32_t maxPolygonSize;  // below 3: no limit
    uint8_t exportNoProgress;
    uint8_t exportSpareOption;
    uint8_t exportBreakLarge;
    uint8_t exportFaces;
    uint8_t exportLines;
    uint8_t exportPoints;
    uint8_t exportEdges;
    uint8_t exportVertices;
    uint8_t dxfTransformGroups;
    int16_t dxfFaceMode;
    int16_t dxfPlatform;
    int16_t dxfPrecision;

    KeyBindings keyBindings;
    int32_t memorySize;  // bytes of the model memory, and of the detonate buffer
};

constexpr int16_t kKeepChosenImportType = 0x7FFF;
constexpr int32_t kDefaultMemorySize = 0xF000000;
constexpr int32_t kMinimumMemorySize = 0x01400000;
// The memory layer's block sizes are signed 32-bit: no model memory can be larger.
constexpr int32_t kLargestMemorySize = 0x7FFFFFFF;

#endif
