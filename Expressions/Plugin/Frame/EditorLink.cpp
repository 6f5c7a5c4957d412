#include "EditorLink.h"

bool EditorLink::Available() { return false; }
void EditorLink::Run(PluginDataRec*) {}
void EditorLink::FillEditSourceList(PluginDataRec*) {}
void EditorLink::SetSocketList(PluginDataRec*, const std::vector<std::string>&) {}
void EditorLink::DisplayLastError(PluginDataRec*, const char*) {}

void NativePath::LoadCompiler(PluginDataRec*) {}
void NativePath::UnloadCompiler(PluginDataRec*) {}
bool NativePath::translateToCpp(PluginDataRec*, bool) { return false; }
bool NativePath::LibraryLoaded(PluginDataRec*) { return false; }
bool NativePath::CallDLL(PluginDataRec*, void*) { return false; }
void NativePath::UnloadDLL(PluginDataRec*) {}

namespace {
EditorLink gNoEditor;
EditorLink* gEditor = &gNoEditor;
NativePath gNoNativePath;
NativePath* gNativePath = &gNoNativePath;
}  // namespace

EditorLink* GetEditorLink() { return gEditor; }
void SetEditorLink(EditorLink* link) { gEditor = link != nullptr ? link : &gNoEditor; }
NativePath* GetNativePath() { return gNativePath; }
void SetNativePath(NativePath* path) { gNativePath = path != nullptr ? path : &gNoNativePath; }
