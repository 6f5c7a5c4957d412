#ifndef GENERATION_H
#define GENERATION_H

#include <cstdint>

#include "HostRecords.h"
#include "PluginDataRec.h"

// Evaluating an instance's expression: the host's project-info rounds ('PINF'), one
// evaluation request, and the frame loop that reads the sources, runs the expression and
// writes back what it assigned.

struct usedchannel {
  usedchannel* next;
  int32_t direction;
  void* object;
  int32_t channel;
};

struct nifty_projectinfoprotocoldata {
  int32_t forceagain;  // forced executions still due
  usedchannel* inputchannels;
  usedchannel* outputchannels;
  TSUserListRec* userlistrecs;  // user-list records the instance owns
  bool is_forced_execution;
};

// Evaluation results.
constexpr int32_t kResultError = 1000;
constexpr int32_t kResultInterrupted = 1001;

int32_t DoProjectInfo(int32_t size, PluginProjectInfoRec* rec);
int32_t DoGenerate(int32_t size, PluginModelGenerateRec* rec);
// Frames are 1-based; frame n is evaluated as frame n - 1 of the language.
int32_t DoGenerate_(PluginDataRec* theData, int32_t firstFrame, int32_t lastFrame, bool allFrames);
int32_t SyncProjectCurrent(PluginDataRec* theData);
int32_t SyncProjectFrame(PluginDataRec* theData, int32_t frame);
void NextClockCursor(PluginDataRec* theData);
void RestoreCursor(PluginDataRec* theData);

nifty_projectinfoprotocoldata* nifty_projectinfoprotocol();
void nifty_freeprojectinfoprotocol(nifty_projectinfoprotocoldata* state);
bool nifty_projectinfoexecutemyself(PluginDataRec* theData, nifty_projectinfoprotocoldata* state,
                                    PluginProjectInfoRec* rec);
bool nifty_projectinfoisforced(const nifty_projectinfoprotocoldata* state);
void nifty_projectinfoexecutedmyself(nifty_projectinfoprotocoldata* state);
void nifty_forceprojectinfoagain(nifty_projectinfoprotocoldata* state, int32_t n);
void _nifty_projectinfoprotocol_userlistrec(TSUserListRec* list);

// The error dialog 4715 of a failed evaluation.
void ShowEvaluationError(PluginDataRec* theData);

#endif
