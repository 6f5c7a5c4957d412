/*
 * Supplies the fallback host and holds the pointer to the one in use. The base methods link, write
 * and print nothing and answer failure or a neutral value, so callers can use the result of
 * ExprGetHost without a null check.
 */
#include "ExprHost.h"

#include "ChannelRec.h"

bool ExprHost::FindChannelByName(PluginDataRec*, const unsigned char*, ChannelRec*) {
  return false;
}
bool ExprHost::IsMyName(PluginDataRec*, const unsigned char*) { return false; }
const unsigned char* ExprHost::MyName(PluginDataRec*) {
  static const unsigned char kEmpty[1] = {0};
  return kEmpty;
}
int32_t ExprHost::GetUniqueTempID(PluginDataRec*) { return 1; }
bool ExprHost::addTempChannel(PluginDataRec*, int32_t, int32_t, const unsigned char*,
                              int32_t*) {
  return false;
}
bool ExprHost::wxAddChannel(PluginDataRec*, const ChannelRec&) { return false; }
void* ExprHost::HostReference(PluginDataRec*) { return nullptr; }
HostProcPtr ExprHost::HostCallback(PluginDataRec*) { return nullptr; }
bool ExprHost::SetBufferValue(unsigned char*, int32_t, double*) { return false; }
void ExprHost::DebugOutput(const char*) {}
void ExprHost::DebugMessage(const char*) {}
void ExprHost::Beep() {}

static ExprHost gNoHost;
static ExprHost* gHost = &gNoHost;

ExprHost* ExprGetHost() { return gHost; }
// The pointer is stored without taking ownership, so a host must outlive its use here; null brings
// back the fallback.
void ExprSetHost(ExprHost* host) { gHost = host != nullptr ? host : &gNoHost; }
