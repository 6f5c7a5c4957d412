#ifndef EXPRHOST_H
#define EXPRHOST_H

#include <cstdint>

#include "HostProc.h"

struct ChannelRec;

// What the language needs of the plug-in frame beyond the CalculatorDataRec's callbacks:
// linking a channel met in the text, converting a value into a channel's raw form, the debug
// outputs and the beep. The frame installs its implementation with ExprSetHost; without one
// nothing is linked, written or printed. Every operation has a do-nothing default.
class ExprHost {
 public:
  virtual ~ExprHost() = default;

  // A host channel named name (length-prefixed, object.channel with optional groups); fills
  // out (its objectname and chanID) and answers true when found.
  virtual bool FindChannelByName(PluginDataRec* theData, const unsigned char* name,
                                 ChannelRec* out);
  // The name is the instance's own object name (or "this_rv").
  virtual bool IsMyName(PluginDataRec* theData, const unsigned char* name);
  // The instance's own object name (length-prefixed); never null.
  virtual const unsigned char* MyName(PluginDataRec* theData);
  virtual int32_t GetUniqueTempID(PluginDataRec* theData);
  // Creates the custom channel (type 1 float, 2 vector, ...); answers true and its number when
  // it was created.
  virtual bool addTempChannel(PluginDataRec* theData, int32_t type, int32_t uniqueID,
                              const unsigned char* name, int32_t* channelnum);
  // Adds a source channel to the instance; false when one of that variable name exists.
  virtual bool wxAddChannel(PluginDataRec* theData, const ChannelRec& rec);

  // The instance's host reference and host callback, bound to its source variables.
  virtual void* HostReference(PluginDataRec* theData);
  virtual HostProcPtr HostCallback(PluginDataRec* theData);

  // Converts x, y, z, a into the raw form of the channel type in raw (256 bytes); true when
  // that changed the raw value.
  virtual bool SetBufferValue(unsigned char* raw, int32_t channelType, double values[4]);

  // The system debugger output ("RV: " texts).
  virtual void DebugOutput(const char* text);
  // The plug-in's debug messages for an external viewer.
  virtual void DebugMessage(const char* text);
  virtual void Beep();
};

// The installed host; a do-nothing host when none is installed (or null is passed).
ExprHost* ExprGetHost();
void ExprSetHost(ExprHost* host);

#endif
