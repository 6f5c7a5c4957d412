/*
 * Turns an expression into C++, has the compiler bundle build it, and runs the resulting library
 * in place of the interpreter. translateToCpp leads the way: it checks the text, looks for an
 * earlier build by the text's digest, and otherwise writes the files, compiles, records the result
 * and loads it. Loading goes through loadBuild, which compares a build with its record before
 * opening it. During an evaluation LibraryFits is asked first and CallDLL then runs the library.
 * LoadCompiler must have succeeded beforehand, since both building and loading are refused without
 * it.
 */
#include "NativeLibraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuildFolder.h"
#include "CalculatorDataRec.h"
#include "Callbacks.h"
#include "ChannelRec.h"
#include "ChannelValues.h"
#include "Channels.h"
#include "CompileWalk.h"
#include "CompilerInterface.h"
#include "CppTranslation.h"
#include "EditorLink.h"
#include "ExprScene.h"
#include "ExpressionLibrary.h"
#include "HostFunctions.h"
#include "MD5.h"
#include "NativePaths.h"
#include "ObjectCache.h"
#include "PString.h"
#include "PluginSupport.h"
#include "PluginUtils.h"
#include "Preferences.h"
#include "StringUtils.h"
#include "TextTranslation.h"

namespace {

// Takes over the folder reference and destroys it, so the caller must not use it again. The path
// ends in a slash so that names can be appended directly: "/a/b" becomes "/a/b/". A null folder or
// an empty path gives an empty string.
std::string pathOf(HV_DirectoryRef* folder) {
  if (folder == nullptr) return std::string();
  std::vector<char> text(2048, 0);
  int32_t size = int32_t(text.size());
  HV_GetDirectoryPathName(folder, text.data(), &size);
  HV_DestroyDirectoryRef(folder);
  std::string path(text.data());
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The host's folders as absolute paths, or empty: a relative one would name whatever lies
// in the working folder.
std::string absolute(std::string path) { return !path.empty() && path[0] == '/' ? path : std::string(); }

std::string homeFolder() { return absolute(pathOf(HV_GetHomeDirectory())); }

// Empty when there is no absolute preferences path; returning the bare folder name instead would
// point into the working folder.
std::string buildFolder() {
  std::string preferences = absolute(pathOf(HV_GetPreferencesDirectory()));
  return preferences.empty() ? std::string() : preferences + kBuildFolderName + "/";
}

std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The source channels as the translation sees them, with the channel types the host has now.
std::vector<CppSource> sourcesOf(PluginDataRec* theData) {
  // The order of the sources is kept, because later comparisons go by position. An object looked
  // up here is not stored in the source, and one that is not found leaves type 0.
  std::vector<CppSource> sources;
  for (int32_t i = 0; i < theData->numSources; ++i) {
    const ChannelRec& s = theData->sources[i];
    void* object = s.chanID.object != nullptr ? s.chanID.object : FindObject(theData, s.objectname);
    uint32_t type = object != nullptr ? GetChannelType(theData, object, s.chanID.channelnum) : 0;
    sources.push_back(CppSource{text(s.variablename), type});
  }
  return sources;
}

// The same channels in another order count as different: A, B does not match B, A.
bool sameSources(const std::vector<CppSource>& a, const std::vector<CppSource>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].variablename != b[i].variablename || a[i].channelType != b[i].channelType) return false;
  return true;
}

// A refusal of the translation, worded as the language's errors are: the editor's Compile
// shows it as the last error.
void refuse(PluginDataRec* theData, const std::string& what) {
  // Frame -1 marks the error as belonging to the translation and not to a frame of a run.
  std::string message = kNotCompilableText + what;
  SetFrameError(theData, kNotCompilableError, message.c_str());
  theData->lastCalculatorError.frame = -1;
  DebugOutput("RV: translateToCpp: %s", message.c_str());
}

// The language's walk over the whole stored text, and the channel types the header names.
bool compilable(PluginDataRec* theData, const std::vector<CppSource>& sources,
                WalkedText* walked) {
  // The types are checked before the walk, so a channel without a C++ type is reported by its
  // name.
  for (const CppSource& s : sources)
    if (CppTypeWord(s.channelType).empty()) {
      refuse(theData, s.variablename);
      return false;
    }
  CalculatorDataRec calcData{};
  calcData.validID1 = kCalculatorValidID1;
  calcData.validID2 = kCalculatorValidID2;
  calcData.theData = theData;
  calcData.expression = theData->expressionText;
  calcData.expression_size = theData->expressionTextSize;
  calcData.frame = -1;
  calcData.strictSyntax = 1;
  calcData.ErrorCallback = &ErrorCallback;
  // Cleared first, so that the explanation printed after a failed walk comes from that walk.
  ClearExpressionError(theData);
  if (WalkText(&calcData, sources, walked)) return true;
  DebugOutput("RV: translateToCpp: %s", theData->lastCalculatorError.explanationString);
  return false;
}

// compiled_DLL_path names the build: folder and name, within its 2000 characters.
bool setCompiledPath(PluginDataRec* theData, const std::string& folder, const std::string& name) {
  // Folder "/b/" and name "x1" give "/b/x1". A path that does not fit together with its terminator
  // empties the field, so no shortened path can name another build.
  std::string path = folder;
  if (!path.empty() && path.back() == '/') path.pop_back();
  path += "/" + name;
  if (path.size() >= sizeof theData->compiled_DLL_path) {
    theData->compiled_DLL_path[0] = 0;
    DebugOutput("RV: translateToCpp: the build folder's path is too long");
    return false;
  }
  std::memcpy(theData->compiled_DLL_path, path.c_str(), path.size() + 1);
  return true;
}

// What a loaded library was loaded for: the text, and the source channels by name and type
// (which decide the library's variables). The editor may change either while it is loaded.
struct LoadedFor {
  std::string text;
  std::vector<CppSource> sources;
};

// The key is the instance's address. UnloadDLL removes the entry, so it must run before an
// instance is freed; otherwise the entry would outlive it.
std::map<const PluginDataRec*, LoadedFor>& loadedFor() {
  static std::map<const PluginDataRec*, LoadedFor> loaded;
  return loaded;
}

// Missing means that the record or the library file could not be read, and a rebuild may help.
// Refused covers a build that does not match its record, the text or the channels, one that cannot
// be opened, and a missing compiler bundle. translateToCpp relies on this difference.
enum BuildState { buildLoaded, buildMissing, buildRefused };

// Loads the build of that name when everything about it is what its record says.
BuildState loadBuild(PluginDataRec* theData, const std::string& folder, const std::string& name,
                     const std::vector<CppSource>& sources) {
  // The old library goes first, so after any failure below the instance has none and its
  // expression is interpreted.
  UnloadDLL(theData);
  if (theData->compilerDLL == nullptr || theData->callCompiler == nullptr) {
    DebugOutput("RV: LoadDLL: no compiler bundle: nothing is loaded");
    return buildRefused;
  }
  BuildRecord record;
  std::string error;
  if (!ReadBuildRecord(folder, name, &record, &error)) {
    DebugOutput("RV: LoadDLL: Cannot load bundle. There was an error while compiling. %s", error.c_str());
    return buildMissing;
  }
  // The cheap comparisons with the record come before the library file is read: first the text's
  // digest, then the source channels.
  if (std::memcmp(record.text, theData->expression_md5, 16) != 0) {
    DebugOutput("RV: LoadDLL: Compiled DLL not for this expression.");
    return buildRefused;
  }
  if (!sameSources(record.sources, sources)) {
    DebugOutput("RV: LoadDLL: Compiled DLL not for these source channels.");
    return buildRefused;
  }
  std::string path = ExpressionLibraryPath(folder, name);
  unsigned char digest[16];
  // The file's digest is checked before the library is opened, because opening a shared library
  // can already run code in it.
  if (!DigestFile(path, digest, &error)) {
    DebugOutput("RV: LoadDLL: Cannot load bundle. There was an error while compiling. %s", error.c_str());
    return buildMissing;
  }
  if (std::memcmp(digest, record.library, 16) != 0) {
    DebugOutput("RV: LoadDLL: the library was changed after its build; it is not loaded: %s",
                path.c_str());
    return buildRefused;
  }
  ExpressionLibrary library;
  switch (OpenExpressionLibrary(path, &library, &error)) {
    case libraryNotLoadable:
      DebugOutput("RV: LoadDLL: Cannot load bundle. There was an error while compiling. %s", path.c_str());
      return buildRefused;
    case librarySymbolsMissing:
      DebugOutput("RV: LoadDLL: Cannot find all symbols in bundle. There was an error while compiling.");
      return buildRefused;
    case libraryLoaded: break;
  }
  // The library also carries the digest of its text. A mismatch must close it here, as the
  // instance does not own the handle yet and UnloadDLL would not find it.
  if (std::memcmp(library.md5, theData->expression_md5, 16) != 0) {
    CloseExpressionLibrary(&library);
    DebugOutput("RV: LoadDLL: Compiled DLL not for this expression.");
    return buildRefused;
  }
  // From here the instance owns the handle, and UnloadDLL closes it. The text and the sources are
  // copied for LibraryFits, since the editor may change the originals.
  theData->compiledDLL = library.handle;
  theData->compiledRavlexion = reinterpret_cast<void*>(library.entry);
  loadedFor()[theData] = LoadedFor{std::string(theData->expressionText, theData->expressionTextSize),
                                   sources};
  return buildLoaded;
}

// The count goes in as the number wanted and comes back as the number written, so a short write
// counts as a failure.
bool writeStream(HV_Stream* stream, const std::string& content) {
  int32_t count = int32_t(content.size());
  return HV_WriteStream(stream, const_cast<char*>(content.data()), &count) == 0 &&
         count == int32_t(content.size());
}

// The C++ files also where the user chose to keep them: the chosen name, without a ".cpp" the
// user may have typed, gives N.cpp and N_prefix.h in the chosen folder.
bool writeUserCopy(HV_FileRef* chosen, const std::string& prefix, const std::string& cpp) {
  FixFileRef(chosen);
  std::vector<char> name(1024, 0);
  int32_t size = int32_t(name.size());
  HV_GetFileName(chosen, name.data(), &size);
  std::string base = name.data();
  // "wave.cpp" and "wave" both lead to wave.cpp and wave_prefix.h. A name that is nothing but
  // ".cpp" is kept, as cutting it would leave no name.
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".cpp") == 0) base.resize(base.size() - 4);
  HV_DirectoryRef* folder = HV_GetFileDirectory(chosen);
  if (folder == nullptr) return false;
  bool ok = true;
  for (const auto& file : {std::make_pair(base, &cpp), std::make_pair(base + "_prefix", &prefix)}) {
    char extension[] = "";
    std::string fileName = file.first + (file.second == &cpp ? ".cpp" : ".h");
    HV_FileRef* ref = HV_MakeFileRef(folder, &fileName[0], kHV_TypeText, extension);
    HV_Stream* stream = ref != nullptr ? HV_OpenFileStream(ref, cHV_WriteOnly) : nullptr;
    // One failure makes the whole result false, while the stream and the file reference of each
    // file are still released below.
    ok = ok && stream != nullptr && writeStream(stream, *file.second);
    if (stream != nullptr) HV_CloseStream(stream);
    if (ref != nullptr) HV_DestroyFileRef(ref);
  }
  HV_DestroyDirectoryRef(folder);
  return ok;
}

}  // namespace

bool OpenPrivateFolder(std::string* folder, std::string* error) {
  *folder = buildFolder();
  // Checked before anything is opened, because an empty folder would turn the build names into
  // paths relative to the working folder.
  if (folder->empty()) {
    *error = "the host has no preferences folder";
    return false;
  }
  return OpenBuildFolder(*folder, error);
}

void LoadCompiler(PluginDataRec* theData) {
  // A second call keeps the compiler that is already loaded, so its handle is not lost and
  // UnloadCompiler closes it once.
  if (theData->compilerDLL != nullptr) return;
  std::string home = homeFolder();
  std::string path = CompilerLibraryPath(home);
  // Without a home folder nothing is opened, since the path would not be absolute. RTLD_NOW makes
  // a library with unresolved symbols fail here and not in the middle of a build.
  void* library = home.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    DebugOutput("RV: LoadCompiler: compiler not found %s", path.c_str());
    return;
  }
  void* entry = dlsym(library, "callCompiler");
  if (entry == nullptr) {
    dlclose(library);
    DebugOutput("RV: LoadCompiler: compilerfunction not found");
    return;
  }
  // Both fields are set together, after the entry was found, so a failed attempt leaves both null
  // and can be repeated.
  theData->compilerDLL = library;
  theData->callCompiler = entry;
}

// The expression's library is released before the compiler's. Clearing both fields lets
// LoadCompiler load it again.
void UnloadCompiler(PluginDataRec* theData) {
  UnloadDLL(theData);
  if (theData->compilerDLL != nullptr) dlclose(theData->compilerDLL);
  theData->compilerDLL = nullptr;
  theData->callCompiler = nullptr;
}

// Runs the bundle's build script for one name in the build folder and waits for it up to the
// time-out. The C++ files must already be there. An answer of 0 means success.
bool CompileDLL(PluginDataRec* theData, const char* folder, const char* name) {
  if (theData->compilerDLL == nullptr || theData->callCompiler == nullptr) {
    DebugOutput("RV: CompileDLL: no compiler");
    return false;
  }
  std::string home = homeFolder();
  if (home.empty()) {
    DebugOutput("RV: CompileDLL: no compiler");
    return false;
  }
  std::string bundle = BundleFolderPath(home);
  std::string script = BuildScriptPath(bundle);
  // The order is that of the argument list: script, folder, name, bundle. The strings must live
  // until the call returns, as the list holds pointers into them.
  std::string paths[4] = {script, folder, name, bundle};
  char* arguments[5];
  for (int i = 0; i < 4; ++i) {
    if (paths[i].size() > kLongestCompilerPath) {
      DebugOutput("RV: CompileDLL: a path is longer than %u characters", unsigned(kLongestCompilerPath));
      return false;
    }
    arguments[i] = &paths[i][0];
  }
  arguments[4] = nullptr;
  unsigned char label[256];
  CToPString("CompilerTimeOut", label);
  // 30 seconds is the default when the preference is not set.
  int32_t timeout = Prefs_GetLong(theData, label, 30);
  CallCompilerProc call = reinterpret_cast<CallCompilerProc>(theData->callCompiler);
  int32_t answer = call(kCompilerBuildMode, arguments, script.c_str(), timeout);
  if (answer == kCompilerTimedOut) {
    // The compiler said nothing: the file the editor shows names the cause itself, after
    // whatever the compiler wrote before it was stopped.
    char message[200];
    std::snprintf(message, sizeof message,
                  "the build was stopped after %d s, the time-out of the preferences' CompilerTimeOut",
                  int(timeout));
    std::string output = BuildOutputFolder(folder, name) + "/compiler_output.txt";
    if (FILE* file = std::fopen(output.c_str(), "a")) {
      std::fprintf(file, "%s\n", message);
      std::fclose(file);
    }
    // Recorded as the instance's error as well, so the reason is not left in the output file
    // alone.
    SetFrameError(theData, kCompileTimeOutError, message);
    theData->lastCalculatorError.frame = -1;
  }
  if (answer != 0) {
    DebugOutput("RV: CompileDLL: error while compiling");
    return false;
  }
  return true;
}

// loadBuild compares the record with expression_md5 as it stands, so that digest must already
// belong to the present text.
bool LoadDLL(PluginDataRec* theData, const char* folder, const char* name) {
  return loadBuild(theData, folder, name, sourcesOf(theData)) == buildLoaded;
}

// Also called when no library is loaded. Both pointers are cleared because LibraryLoaded and
// CallDLL test compiledRavlexion: a value left there would lead into unloaded code.
void UnloadDLL(PluginDataRec* theData) {
  loadedFor().erase(theData);
  ExpressionLibrary library;
  library.handle = theData->compiledDLL;
  CloseExpressionLibrary(&library);
  theData->compiledDLL = nullptr;
  theData->compiledRavlexion = nullptr;
}

bool LibraryLoaded(const PluginDataRec* theData) { return theData->compiledRavlexion != nullptr; }

// Compares the text and the sources with those the library was loaded for. The sizes are compared
// first, which keeps the byte comparison and the index into the stored sources in range. On a
// mismatch the library is unloaded and the caller interprets the expression; the build stays on
// disk.
bool LibraryFits(PluginDataRec* theData) {
  if (!LibraryLoaded(theData)) return false;
  auto it = loadedFor().find(theData);
  bool fits = it != loadedFor().end() && it->second.text.size() == theData->expressionTextSize &&
              std::memcmp(it->second.text.data(), theData->expressionText, theData->expressionTextSize) == 0 &&
              it->second.sources.size() == size_t(theData->numSources);
  // The frame has resolved the channels' types of this run by now.
  for (int32_t i = 0; fits && i < theData->numSources; ++i) {
    const ChannelRec& now = theData->sources[i];
    const CppSource& then = it->second.sources[size_t(i)];
    fits = then.channelType == uint32_t(now.channelType) && then.variablename.size() == now.variablename[0] &&
           std::memcmp(then.variablename.data(), now.variablename + 1, then.variablename.size()) == 0;
  }
  if (fits) return true;
  DebugOutput("RV: CallDLL: the expression or its source channels changed: the library is unloaded");
  UnloadDLL(theData);
  return false;
}

bool translateToCpp(PluginDataRec* theData, bool askUser, TranslateCause cause) {
  // Stays false on every way out except the two where a library was loaded.
  theData->compileExpression = false;
  // The expression must have run without error once before it is translated.
  if (theData->expressionStatus != kExpressionOK) {
    DebugOutput("RV: translateToCpp: the expression has not run without an error; it is not compiled");
    return false;
  }
  UnloadDLL(theData);
  theData->compiled_DLL_path[0] = 0;

  if (askUser) {
    // The instance owns this reference: the old one is destroyed before a new one is asked for,
    // and null is stored when the user cancels. A reference that is kept is used again by later
    // translations that do not ask.
    if (theData->lastCompiledFileRef != nullptr) HV_DestroyFileRef(theData->lastCompiledFileRef);
    char prompt[] = "Save C++ Code As";
    theData->lastCompiledFileRef = HV_AskUserForNewFile(prompt);
    if (theData->lastCompiledFileRef == nullptr || HV_GetFileNameSize(theData->lastCompiledFileRef) == 0) {
      if (theData->lastCompiledFileRef != nullptr) HV_DestroyFileRef(theData->lastCompiledFileRef);
      theData->lastCompiledFileRef = nullptr;
      if (theData->DoInterface) GetEditorLink()->ExecuteButtonStatus(theData);
      return false;
    }
  }
  if (!theData->strictSyntax) {
    DebugOutput("RV: translateToCpp: only an expression in Compiler Mode (strict syntax) is compiled");
    return false;
  }

  std::vector<CppSource> sources = sourcesOf(theData);
  WalkedText walked;
  if (!compilable(theData, sources, &walked)) return false;
  // The digest of the text translated now, whoever asks.
  md5(theData->expressionText, theData->expressionTextSize, theData->expression_md5);

  std::string folder, error;
  if (!OpenPrivateFolder(&folder, &error)) {
    DebugOutput("RV: translateToCpp: %s", error.c_str());
    return false;
  }
  BuildRecord earlier;
  // The search goes by the digest of the text, so an unchanged expression finds its build under
  // whatever name it was given.
  bool builtBefore = FindBuildRecord(folder, theData->expression_md5, &earlier);
  // Outside the editor an earlier build of the same text is loaded without compiling. In the
  // editor a build is made anew even if one exists.
  if (builtBefore && !theData->DoInterface) {
    if (!setCompiledPath(theData, folder, earlier.name)) return false;
    BuildState state = loadBuild(theData, folder, earlier.name, sources);
    if (state == buildLoaded) {
      theData->compileExpression = true;
      return true;
    }
    // A build that was changed or is for other channels is no reason to build anew; one
    // whose library is gone is rebuilt.
    if (state == buildRefused && cause == kTranslateForHost) return false;
  }
  // A translation for the host does not compile a text that has no record in the private folder;
  // the expression then runs interpreted.
  if (!builtBefore && cause == kTranslateForHost) {
    DebugOutput("RV: translateToCpp: this expression was not compiled by this user: it runs interpreted");
    return false;
  }
  if (Globals().isPixlor) DebugOutput("RV: translateToCpp: Compiling expression in Pixlor.");

  std::string prefix, cpp;
  if (!WriteCppFiles(theData->expressionText, theData->expressionTextSize, theData->expression_md5, sources,
                     walked, &prefix, &cpp))
    return false;

  std::string name;
  // The name is reserved before the files are written, as both file names are formed from it.
  if (!ReserveBuildName(folder, &name, &error) ||
      !WriteBuildFile(folder + name + "_prefix.h", prefix, &error) ||
      !WriteBuildFile(folder + name + ".cpp", cpp, &error)) {
    DebugOutput("RV: translateToCpp: %s", error.c_str());
    return false;
  }
  // Applies whenever a chosen file is remembered, so it can be written again without a new
  // question. A failure here ends the translation before the compiler is started.
  if (theData->lastCompiledFileRef != nullptr &&
      !writeUserCopy(theData->lastCompiledFileRef, prefix, cpp)) {
    DebugOutput("RV: translateToCpp: cannot write the C++ files where they were asked for");
    return false;
  }
  if (!setCompiledPath(theData, folder, name)) return false;
  if (!CompileDLL(theData, folder.c_str(), name.c_str())) return false;

  BuildRecord record;
  record.name = name;
  std::memcpy(record.text, theData->expression_md5, 16);
  record.sources = sources;
  // The digest is taken right after the compiler finished and stored with the text's digest and
  // the sources. loadBuild later holds the file against it, so the record must be written before
  // loading.
  if (!DigestFile(ExpressionLibraryPath(folder, name), record.library, &error) ||
      !WriteBuildRecord(folder, record, &error)) {
    DebugOutput("RV: translateToCpp: %s", error.c_str());
    return false;
  }
  // The earlier build is removed only once the new one has its record, so a failed compilation
  // leaves the old one in place.
  if (builtBefore && earlier.name != name) RemoveBuild(folder, earlier.name);
  if (loadBuild(theData, folder, name, sources) != buildLoaded) return false;
  theData->compileExpression = true;
  return true;
}

// Runs the loaded library on the record the interpreter would use, after adding the entries the
// library calls back through. Returns false when none is loaded or the run failed.
bool CallDLL(PluginDataRec* theData, CalculatorDataRec* calcData) {
  if (theData->compiledRavlexion == nullptr) return false;
  calcData->IndexedVariableDLL = reinterpret_cast<NativeEntryPtr>(&IndexedVariableDLL);
  calcData->AddLineDLL = reinterpret_cast<NativeEntryPtr>(&AddLineCallback);
  calcData->AddFacetDLL = reinterpret_cast<NativeEntryPtr>(&AddFacetCallback);
  calcData->FindObjectDLL = reinterpret_cast<NativeEntryPtr>(&FindObjectCallback);
  calcData->SceneCallsDLL = ExprGetSceneCalls();
  calcData->forkOff = 0;
  // Preset to a failure, so a library that returns without setting a result is not taken for a
  // success.
  calcData->result = -1;
  reinterpret_cast<RavlexionEntry>(theData->compiledRavlexion)(calcData);
  if (calcData->result == 0) return true;
  DebugOutput("RV: CallDLL: compiled expression returned %d", int(calcData->result));
  // An error of the language has its words already; any other failure gets these.
  if (theData->lastCalculatorError.ID == 0) {
    char message[80];
    std::snprintf(message, sizeof message, "compiled expression returned %d", int(calcData->result));
    SetFrameError(theData, 1000, message);
  }
  // A library that failed is not called again: the next evaluation interprets the expression
  // unless one is loaded anew.
  UnloadDLL(theData);
  return false;
}

// Gives the library a source channel's value at another frame. A negative frame is read as frame
// 0. On failure out keeps what the caller had put there, and the language's error record is not
// set here.
void IndexedVariableDLL(void*, PluginDataRec* theData, ChannelRec* source, int32_t frame, double* out) {
  if (frame < 0) {
    DebugOutput("RV: error: IndexedVariableDLL: frame < 0");
    frame = 0;
  }
  if (source == nullptr || source->chanID.object == nullptr) return;
  double values[4];
  int32_t kind;
  if (!ReadChannelAt(theData, source->chanID.object, source->chanID.channelnum, source->channelType,
                     frame, values, &kind)) {
    DebugOutput("RV: error: IndexedVariableDLL: error while getting frame-value");
    SysBeep(1);
    return;
  }
  // Kind 1 gives one number, kind 2 three and kind 3 four, so out must have room for four. Any
  // other kind is reported and writes nothing.
  int count = kind == 1 ? 1 : kind == 2 ? 3 : kind == 3 ? 4 : 0;
  if (count == 0) {
    DebugOutput("RV: error: IndexedVariableDLL: unknown valuetype (string?)");
    SysBeep(1);
    return;
  }
  for (int i = 0; i < count; ++i) out[i] = values[i];
}
