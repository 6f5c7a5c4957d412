#ifndef NATIVELIBRARIES_H
#define NATIVELIBRARIES_H

#include <cstdint>
#include <string>

#include "PluginDataRec.h"

struct CalculatorDataRec;
struct ChannelRec;

// The native path of an expression: its text translated to C++, built by the compiler bundle
// into a library and called per frame instead of the interpreter.
//
// A project's text never becomes native code by itself: only a text that the language's walk
// takes (walkForCompiler) is translated, and it is built only on the user's Compile or when
// this user built that very text before. Everything is written, built and loaded in the user's
// own build folder ("Ravlex Builds" in the host's preferences folder), each build under a name
// of its own; a library is loaded only when its file is the one its build recorded, for the
// text and the source channels the instance has now.

// Who asks for a translation: the host ('LCHN', the renderer's 'INIT'), which may only load
// or rebuild what this user built before, or the user's Compile.
enum TranslateCause { kTranslateForHost, kTranslateForUser };

// The user's build folder, with its separator ("" when the host has no preferences folder).
constexpr const char* kBuildFolderName = "Ravlex Builds";

// The user's build folder, made when missing and checked as the builds need it: the
// plug-in's private folder, with its separator. False with the reason.
bool OpenPrivateFolder(std::string* folder, std::string* error);

void LoadCompiler(PluginDataRec* theData);
void UnloadCompiler(PluginDataRec* theData);
// True when a library of the instance's expression is loaded afterwards. askUser asks where
// the C++ file goes ("Save C++ Code As"); it is written there too.
bool translateToCpp(PluginDataRec* theData, bool askUser, TranslateCause cause = kTranslateForHost);
bool CompileDLL(PluginDataRec* theData, const char* folder, const char* name);
bool LoadDLL(PluginDataRec* theData, const char* folder, const char* name);
void UnloadDLL(PluginDataRec* theData);
bool LibraryLoaded(const PluginDataRec* theData);
// Whether the loaded library still is one of the instance's text and source channels as they
// are now; one that is not any more is unloaded (the interpreter takes over).
bool LibraryFits(PluginDataRec* theData);
// One frame through the loaded library; false after an error (the library is then unloaded).
bool CallDLL(PluginDataRec* theData, CalculatorDataRec* calcData);
// A compiled expression's source[frame].
void IndexedVariableDLL(void* ignored, PluginDataRec* theData, ChannelRec* source, int32_t frame,
                        double* out);

#endif
