/*
 * Holds the default editor, whose methods do nothing, and a global pointer that starts at it, so
 * the frame can call through GetEditorLink without a null check.
 */
#include "EditorLink.h"

bool EditorLink::Available() { return false; }
void EditorLink::Run(PluginDataRec*) {}
void EditorLink::FillEditSourceList(PluginDataRec*) {}
void EditorLink::SetSocketList(PluginDataRec*, const std::vector<std::string>&) {}
void EditorLink::DisplayLastError(PluginDataRec*, const char*) {}

void EditorLink::ExecuteButtonStatus(PluginDataRec*) {}
void EditorLink::ShowExistingSource(PluginDataRec*, int32_t) {}
void EditorLink::Close(PluginDataRec*) {}

namespace {
EditorLink gNoEditor;
EditorLink* gEditor = &gNoEditor;
}  // namespace

EditorLink* GetEditorLink() { return gEditor; }
// Passing null puts the do-nothing editor back.
void SetEditorLink(EditorLink* link) { gEditor = link != nullptr ? link : &gNoEditor; }
