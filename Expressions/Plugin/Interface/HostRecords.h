#ifndef HOSTRECORDS_H
#define HOSTRECORDS_H

#include <cstdint>

#include "DCoordinate.h"
#include "HostProc.h"
#include "Matrix4.h"

// The records that pass between the host and the plug-in: what the host hands to Main with a
// selector, and what the plug-in hands to the host callback with a request. Both sides are
// built by this project for one machine, so the fields have the build's own widths (the
// original's 32-bit long is int32_t here, pointers are the build's, and every size that is
// checked is a sizeof). Strings are length-prefixed unless marked C.

// The head of every selector record.
struct PluginInfoRec {
  void* theControlData;  // the instance's saved data in the host's project
  int32_t theControlDataSize;
  void* thePluginData;  // a host cell; after 'INIT' it holds the instance's PluginDataRec*
  int32_t thePluginDataSize;  // 0 before 'INIT', sizeof(void*) afterwards
  HostProcPtr theHostProc;
  void* theHostReference;  // copied into the first field of every request record
};

struct PluginInformationRec {
  PluginInfoRec theInfo;
  uint32_t thePluginType;
  int32_t thePluginVersion;
  unsigned char thePluginName[256];
  unsigned char thePluginCopyright[256];
  unsigned char thePluginAuthor[256];
  unsigned char thePluginDescription[256];
  uint32_t thePluginPermission;
};

struct PluginCheckRec {
  PluginInfoRec theInfo;
  uint32_t theCommand;
};

struct PluginDescribeRec {
  PluginInfoRec theInfo;
  int32_t theResult;  // in: an error code; out: 0
  unsigned char theDescription[256];
};

// 'INIT', 'INTF', 'FINI' and 'FCHN' carry the head only.
typedef PluginInfoRec PluginInitializeRec;
typedef PluginInfoRec PluginInterfaceRec;
typedef PluginInfoRec PluginFinishRec;
typedef PluginInfoRec PluginFinishChannelRec;

struct PluginInitializeChannelRec {
  PluginInfoRec theInfo;
  int32_t theStartFrame, theEndFrame;
  double theStartTime, theFrameTime;
};

struct PluginLoadChannelRec {
  PluginInfoRec theInfo;
  int32_t theStartFrame, theEndFrame;
  double theStartTime, theFrameTime;
  int32_t theFrame;
};

struct PluginModelGenerateRec {
  PluginInfoRec theInfo;
  int32_t theChildGroups;
  uint32_t theVertexFlags;
};

// The object request's record ('UOBJ', 'KOBJ'); also the entries of a project-info round.
struct HostObjectInfoRec {
  void* theReference;
  int32_t theReferenceIndex;  // 1-based; 0 the plug-in's own object
  void* theObject;
  uint32_t theObjectType;
  unsigned char theObjectName[256];  // empty: no object at that index
  int32_t theObjectIndex;
  void* theObjectParent;
  int32_t theObjectFlag;  // bit 1: the object has animatable channels
};

struct TSActionRec {
  void* theParent;
  void* theChild;
  int32_t theAction;
};

struct TSChannelRec {
  int32_t theChannel;
  void* theOwner;
};

// The list that every plug-in of a project-info round can read and extend.
struct TSUserListRec {
  uint32_t thePluginID;
  int32_t thePluginDataSize;
  TSUserListRec* theNext;
  unsigned char thePluginData[4];
};

struct PluginProjectInfoRec {
  PluginInfoRec theInfo;
  int32_t theVersion;
  int32_t theFrameIndex;  // 1-based
  double theFrameTime, theFrameTimeDelta;
  int32_t theSessionID;  // the round within the host's pass
  int32_t theProjectInfoMode;
  int32_t theObjectNum;
  HostObjectInfoRec* theObject;
  int32_t theActionNum;
  TSActionRec* theAction;
  int32_t theChannelNum;
  TSChannelRec* theChannel;
  TSUserListRec* theUserList;
};

// Host requests.

struct HostVersionRec {
  void* theReference;
  int32_t versionRelease, versionRevision, versionStage, versionBuild;
  char versionText[32];  // C
};

struct HostCreatorRec {
  void* theReference;
  uint32_t theCreator;  // 'HVAR' in the renderer
};

struct HostGetTimingInfoRec {
  void* theReference;
  double theTimingStart;  // seconds
  double theTimingFPS;
  int32_t theTimingTotal;  // frames
  int32_t theTimingCurrent;  // the current frame, 0-based
  double theTimingEnd;
};

struct HostAllocateRec {
  void* theReference;
  void* theControlData;
  int32_t theControlDataSize;
  void* thePluginData;
  int32_t thePluginDataSize;
};

struct HostModelGetGroupRec {
  void* theReference;
  int32_t theGroupIndex;  // 0 the plug-in's own group, n child group n
  void* theGroup;
  unsigned char theGroupName[256];
  Matrix4 theGroupTransform;
};

struct HostGetChannelInfoRec {
  void* theReference;
  void* theChannelOwner;
  int32_t theChannelReference;  // channel number x 10
  int32_t theChannelID;
  uint32_t theChannelType;  // 0: no such channel
  int32_t theChannelFlag;   // bit 0: animatable
};

// 'DCHN': a custom channel of the plug-in's own object goes.
struct HostDeleteChannelRec {
  void* theReference;
  int32_t theChannelReference;  // channel number x 10
  int32_t theChannelID;         // the channel's unique id among the custom channels
};

struct HostGetChannelNameRec {
  void* theReference;
  void* theChannelOwner;
  int32_t theChannelReference;
  int32_t theChannelID;
  unsigned char theChannelName[256];
  int32_t theChannelNameParent;  // the enclosing group's reference; 0 at the top
};

// 'GCHF' (frame indices from 1) and 'ACHF' (from 0).
struct HostGetChannelFrameRec {
  void* theReference;
  void* theChannelOwner;
  int32_t theChannelReference;
  int32_t theChannelID;
  uint32_t theDataType;
  void* theData;  // the host points it at the value (at most 256 bytes)
  int32_t theFrameIndex;
};
typedef HostGetChannelFrameRec HostAddChannelFrameRec;

struct HostAddChannelKeyRec {
  void* theReference;
  void* theChannelOwner;
  int32_t theChannelReference;
  int32_t theChannelID;
  uint32_t theDataType;
  void* theData;
  double theKeyTime;  // seconds
};

struct HostAddChannelRec {
  void* theReference;
  int32_t theChannelID;
  uint32_t theChannelType;
  unsigned char theChannelName[256];
  void* theChannelDefault;
  void* theChannelMinimum;
  void* theChannelMaximum;
  void* theChannelBefore;
  int32_t theChannelReference;  // out: the new channel's host id
};

struct HostDelChannelFrameRec {
  void* theReference;
  void* theChannelOwner;
  int32_t theChannelReference;
  int32_t theChannelID;
  int32_t theFrameIndex;
};

struct HostObjectTransformRec {
  void* theReference;
  void* theTransformOwner;
  Matrix4 theTransform;
};

struct HostSynchronizeRec {
  void* theReference;
  int32_t theTimingType;  // 0 the current time, 1 the frame theTimingFrame
  int32_t theTimingFrame;  // 0-based
  double theTimingTime;
};

struct HostProjectInfoRequestRec {
  void* theReference;
};
typedef HostProjectInfoRequestRec HostModelResetRec;

struct HostARGB {
  uint8_t a, r, g, b;
};

struct HostModelAddVertexRec {
  void* theReference;
  DCoordinate thePosition;
  HostARGB theColor;
  DCoordinate theNormal;
  DCoordinate theBlurPosition;
  DCoordinate theTexturePosition;
  int32_t theIndex;  // out
};

struct HostModelAddFacetRec {
  void* theReference;
  HostARGB theColor;
  int16_t theNumVertices;
  int32_t theVertices[4];
};

struct HostObjectCreateRec {
  void* theReference;
  void* theObject;  // out
  void* theObjectParent;
  void* theObjectSibling;
  uint32_t theObjectType;
  int32_t theObjectFlag;
  int32_t theObjectHierarchy;
  unsigned char theObjectName[256];
  DCoordinate theObjectWorldSize;
  int32_t theObjectRotationOrder;
  DCoordinate theObjectLocalOffset;
  DCoordinate theObjectLocalRotation;
  DCoordinate theObjectParentScale;
  DCoordinate theObjectParentOffset;
  DCoordinate theObjectParentRotation;
  int32_t theConstraintType;
  int32_t theConstraintFlag;
  DCoordinate theConstraintLimitMinRotation;
  DCoordinate theConstraintLimitMaxRotation;
  DCoordinate theConstraintLimitCenterRotation;
  DCoordinate theConstraintLimitStiffness;
  DCoordinate theConstraintLimitViscosity;
  DCoordinate theConstraintLimitMinPosition;
  DCoordinate theConstraintLimitMaxPosition;
  DCoordinate theConstraintGravity;
};

// Host error codes answered by every selector.
enum : int32_t {
  kPluginNoError = 0,
  kPluginOutOfMemory = 1,
  kPluginUnsupported = 2,
  kPluginBadRecord = 3,
  kPluginCancelled = 4,
  kPluginOutOfSequence = 5,
  kPluginNoResource = 6,
  kPluginHostTooOld = 7,
  kPluginNotSupported = 8
};

// The plug-in's one export.
typedef int32_t (*PluginMainProc)(uint32_t selector, int32_t size, PluginInfoRec* record);

#endif
