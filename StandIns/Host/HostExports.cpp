// The 44 functions the host's executable exports for its plug-ins, answered by the active
// stand-in host: folders and files of its command line, its streams, the plug-in's resource
// files, scripted dialogs and file choices, and recorded timers and cursors.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostFunctions.h"
#include "HostScene.h"
#include "ResourceFork.h"
#include "StandInHost.h"

namespace {

// A folder is held as a list of names so that one level can be added or taken off without parsing
// text. Path starts and ends with a slash, so a file name can be appended directly; with no names
// it is "/".
struct Folder {
  std::vector<std::string> names;  // from the root
  std::string Path() const {
    std::string p = "/";
    for (const std::string& n : names) p += n + "/";
    return p;
  }
};

// Splits at slashes and drops empty parts and ".", so "/a//./b/" gives the names a and b. A ".."
// is kept as a name, not resolved.
Folder folderOf(const std::string& path) {
  Folder f;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(i, end - i);
    if (!part.empty() && part != ".") f.names.push_back(part);
    i = end + 1;
  }
  return f;
}

struct File {
  Folder folder;
  std::string name, extension;
  uint32_t type = 0;
  std::string Path() const {
    // The dot is added only with an extension: a and txt give "a.txt", while an empty extension
    // leaves the name as it is. The type plays no part in the path.
    return folder.Path() + name + (extension.empty() ? "" : "." + extension);
  }
};

struct Control {
  int32_t id = 0;
  std::string text;
  bool visible = true;
};

// The dialog owns the control handles given out for it. Each is allocated on its own, so its
// address stays the same while the vector grows.
struct Dialog {
  int32_t id = 0;
  std::string title;
  std::vector<Control> controls;
  std::vector<std::unique_ptr<HV_Control>> handles;
  void* extraData = nullptr;
};

// Each kind of handle maps to the host's object behind it.
template <typename Handle, typename Object>
struct Table {
  std::map<Handle*, std::unique_ptr<Object>> objects;
  int32_t next = 1;
  // The table owns both the object and the handle, and the plug-in sees only the handle's address.
  // The caller must give it back through Remove.
  Handle* Add(std::unique_ptr<Object> o) {
    Handle* h = new Handle{next++};
    objects[h] = std::move(o);
    return h;
  }
  Object* Get(Handle* h) {
    // The pointer is only looked up, not followed, so null or a handle of no entry gives null
    // instead of a crash. The exported functions lean on this for their argument checks.
    auto it = objects.find(h);
    return it != objects.end() ? it->second.get() : nullptr;
  }
  void Remove(Handle* h) {
    auto it = objects.find(h);
    if (it == objects.end()) return;
    // Erasing destroys the object too, which for a Stream closes its file. A handle not in the
    // table is ignored.
    objects.erase(it);
    delete h;
  }
};

Table<HV_DirectoryRef, Folder> gFolders;
Table<HV_FileRef, File> gFiles;
Table<HV_ResourceFile, ResourceFork> gResources;
Table<HV_Dialog, Dialog> gDialogs;
struct Stream {
  FILE* file;
  ~Stream() {
    if (file != nullptr) std::fclose(file);
  }
};

Table<HV_Stream, Stream> gStreams;
Table<HV_Cursor, int32_t> gCursors;
// Leads from a control handle to its dialog and the control's index there. The index stays right
// because the list of controls is not changed once HV_MakeDialog has built it.
std::map<HV_Control*, std::pair<Dialog*, size_t>> gControls;

StandInHost* host() { return StandInHost::Active(); }

// On entry *ioNumChars is the buffer's size with room for the terminator, on return the characters
// copied without it. Longer text is cut: "hello" into a buffer of 4 gives "hel" and 3. With a null
// pointer or a size below 1 nothing is written.
void copyOut(const std::string& text, char* out, int32_t* ioNumChars) {
  if (out == nullptr || ioNumChars == nullptr || *ioNumChars <= 0) return;
  size_t n = text.size() < size_t(*ioNumChars - 1) ? text.size() : size_t(*ioNumChars - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  *ioNumChars = int32_t(n);
}

HV_DirectoryRef* newFolder(const std::string& path) {
  if (path.empty()) return nullptr;
  return gFolders.Add(std::make_unique<Folder>(folderOf(path)));
}

// Accepts just one plain path component, so each appended name is exactly one level and
// HV_RemoveLastDirectoryName undoes exactly one append.
bool goodName(const char* name) {
  if (name == nullptr || *name == 0) return false;
  std::string n = name;
  return n != "." && n != ".." && n.find('/') == std::string::npos;
}


// Takes the next scripted answer off the front of the list, so each call uses up one. With no
// answer left, or an empty one, the result is still a handle, but its file has an empty name,
// which HV_OpenFileStream refuses.
HV_FileRef* askForFile() {
  StandInHost* h = host();
  auto file = std::make_unique<File>();
  if (h != nullptr && !h->options.fileAnswers.empty()) {
    std::string answer = h->options.fileAnswers.front();
    h->options.fileAnswers.erase(h->options.fileAnswers.begin());
    size_t slash = answer.rfind('/');
    if (!answer.empty()) {
      file->folder = folderOf(slash == std::string::npos ? "." : answer.substr(0, slash));
      // The extension stays inside the name: "/a/b.txt" gives the folder a and the name "b.txt",
      // and Path puts the same text together again.
      file->name = slash == std::string::npos ? answer : answer.substr(slash + 1);
    }
  }
  return gFiles.Add(std::move(file));
}

}  // namespace

extern "C" {

HV_Control* HV_FindControlByID(HV_Dialog* iDialog, int32_t iControlID) {
  Dialog* d = gDialogs.Get(iDialog);
  if (d == nullptr) return nullptr;
  for (size_t i = 0; i < d->controls.size(); ++i) {
    if (d->controls[i].id != iControlID) continue;
    // Every call makes a new handle, even for a control already found, and the first control with
    // the ID wins. The caller doesn't free it; it lives until HV_DestroyDialog.
    d->handles.push_back(std::make_unique<HV_Control>(HV_Control{iControlID}));
    gControls[d->handles.back().get()] = {d, i};
    return d->handles.back().get();
  }
  return nullptr;
}

void HV_SetControlVisible(HV_Control* iControl, int32_t iVisible) {
  auto it = gControls.find(iControl);
  if (it != gControls.end()) it->second.first->controls[it->second.second].visible = iVisible != 0;
}

void HV_SetEditTextString(HV_Control* ioControl, char* iEditString) {
  auto it = gControls.find(ioControl);
  if (it != gControls.end() && iEditString != nullptr)
    it->second.first->controls[it->second.second].text = iEditString;
}

HV_Dialog* HV_MakeDialog(HV_ResourceFile* iResourceFile, int32_t iDialogID) {
  ResourceFork* fork = gResources.Get(iResourceFile);
  if (fork == nullptr) return nullptr;
  // Resource IDs are signed 16-bit numbers, hence the narrowing.
  const std::vector<uint8_t>* data = fork->Find(FourCCOf("HDLG"), int16_t(iDialogID));
  if (data == nullptr || data->size() < 2) return nullptr;
  // A count, then per control its id, kind, text and whether it is shown.
  auto dialog = std::make_unique<Dialog>();
  dialog->id = iDialogID;
  const std::vector<uint8_t>& b = *data;
  size_t count = size_t((b[0] << 8) | b[1]), at = 2;
  for (size_t i = 0; i < count; ++i) {
    // The first test makes the length byte readable before the second uses it; the second covers
    // the text and the shown flag after it. Data that ends early gives null and no handle, as the
    // half-built dialog is still owned here.
    if (at + 4 > b.size() || at + 4 + b[at + 3] + 1 > b.size()) return nullptr;
    Control c;
    c.id = int16_t((b[at] << 8) | b[at + 1]);
    size_t length = b[at + 3];
    c.text.assign(reinterpret_cast<const char*>(&b[at + 4]), length);
    c.visible = b[at + 4 + length] != 0;
    // Five fixed bytes and the text: two for the ID, one for the kind (not used here), one for the
    // length and one for the flag. A control with the text "OK" takes 7.
    at += 5 + length;
    dialog->controls.push_back(c);
  }
  return gDialogs.Add(std::move(dialog));
}

void HV_DestroyDialog(HV_Dialog* iDialog) {
  Dialog* d = gDialogs.Get(iDialog);
  if (d == nullptr) return;
  // This must come before Remove, which frees the control handles; otherwise gControls would keep
  // entries pointing to a destroyed dialog.
  for (auto& h : d->handles) gControls.erase(h.get());
  gDialogs.Remove(iDialog);
}

void HV_SetDialogTitle(HV_Dialog* ioDialog, char* iTitleString) {
  if (Dialog* d = gDialogs.Get(ioDialog)) d->title = iTitleString != nullptr ? iTitleString : "";
}

void HV_SetDialogExtraData(HV_Dialog* ioDialog, void* iExtraData) {
  if (Dialog* d = gDialogs.Get(ioDialog)) d->extraData = iExtraData;
}

int32_t HV_ExecuteDialog(HV_Dialog* iDialog) {
  Dialog* d = gDialogs.Get(iDialog);
  StandInHost* h = host();
  if (d == nullptr || h == nullptr) return 0;
  // Nothing is drawn and no input is awaited. The dialog's state at this moment is recorded for
  // the host, so later changes to its texts don't alter the record, and the scripted answer is
  // returned at once. The extra data is recorded as a pointer only.
  HostDialogShown shown;
  shown.id = d->id;
  shown.title = d->title;
  shown.extraData = d->extraData;
  for (const Control& c : d->controls) {
    shown.texts[c.id] = c.text;
    shown.visible[c.id] = c.visible;
  }
  h->dialogs.push_back(shown);
  if (h->options.trace) std::fprintf(stderr, "host: dialog %d \"%s\"\n", int(d->id), d->title.c_str());
  return h->options.dialogAnswer;
}

void HV_DestroyDirectoryRef(HV_DirectoryRef* iDirectoryRef) { gFolders.Remove(iDirectoryRef); }

int32_t HV_AppendDirectoryName(HV_DirectoryRef* ioDirectoryRef, char* iDirectoryString) {
  Folder* f = gFolders.Get(ioDirectoryRef);
  if (f == nullptr || !goodName(iDirectoryString)) return -1;
  f->names.push_back(iDirectoryString);
  return 0;
}

void HV_RemoveLastDirectoryName(HV_DirectoryRef* ioDirectoryRef) {
  Folder* f = gFolders.Get(ioDirectoryRef);
  if (f != nullptr && !f->names.empty()) f->names.pop_back();
}

int32_t HV_GetNumDirectoryNames(HV_DirectoryRef* iDirectoryRef) {
  Folder* f = gFolders.Get(iDirectoryRef);
  return f != nullptr ? int32_t(f->names.size()) : 0;
}

void HV_GetDirectoryName(HV_DirectoryRef* iDirectoryRef, int32_t iNameIndex, char* iText,
                         int32_t* ioNumChars) {
  Folder* f = gFolders.Get(iDirectoryRef);
  if (f == nullptr || iNameIndex < 0 || size_t(iNameIndex) >= f->names.size()) {
    // A bad handle or index still yields an empty string and a count of 0, so the caller's buffer
    // is terminated. Index 0 is the name nearest the root.
    copyOut("", iText, ioNumChars);
    return;
  }
  copyOut(f->names[size_t(iNameIndex)], iText, ioNumChars);
}

void HV_GetDirectoryPathName(HV_DirectoryRef* iDirectoryRef, char* iText, int32_t* ioNumChars) {
  Folder* f = gFolders.Get(iDirectoryRef);
  copyOut(f != nullptr ? f->Path() : "", iText, ioNumChars);
}

HV_DirectoryRef* HV_GetHomeDirectory() { return host() ? newFolder(host()->options.home) : nullptr; }
HV_DirectoryRef* HV_GetPreferencesDirectory() {
  return host() ? newFolder(host()->options.preferences) : nullptr;
}
HV_DirectoryRef* HV_GetTemporaryDirectory() {
  return host() ? newFolder(host()->options.temporary) : nullptr;
}

int32_t HV_CreateDirectory(HV_DirectoryRef* iDirectoryRef) {
  Folder* f = gFolders.Get(iDirectoryRef);
  if (f == nullptr) return -1;
  std::string path = "/";
  // mkdir makes one level at a time, so the path is built from the root: for a and b first "/a/",
  // then "/a/b/". A level that exists already is no failure. When a level fails, those made before
  // it remain.
  for (const std::string& n : f->names) {
    path += n + "/";
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  }
  return 0;
}

HV_FileRef* HV_MakeFileRef(HV_DirectoryRef* iDirectoryRef, char* iNameString, uint32_t iFileType,
                           char* iExtensionString) {
  Folder* f = gFolders.Get(iDirectoryRef);
  if (f == nullptr) return nullptr;
  auto file = std::make_unique<File>();
  // The folder is copied, so the plug-in may change or destroy the directory handle afterwards
  // without moving this file.
  file->folder = *f;
  file->name = iNameString != nullptr ? iNameString : "";
  file->extension = iExtensionString != nullptr ? iExtensionString : "";
  file->type = iFileType;
  // A slash in either part would let the file leave the folder it was made for.
  if (file->name.find('/') != std::string::npos || file->extension.find('/') != std::string::npos)
    return nullptr;
  return gFiles.Add(std::move(file));
}

void HV_DestroyFileRef(HV_FileRef* iFileRef) { gFiles.Remove(iFileRef); }

HV_DirectoryRef* HV_GetFileDirectory(HV_FileRef* iFileRef) {
  File* f = gFiles.Get(iFileRef);
  // The new handle has its own copy of the folder and must be destroyed by the caller apart from
  // the file's.
  return f != nullptr ? gFolders.Add(std::make_unique<Folder>(f->folder)) : nullptr;
}

int32_t HV_SetFileRefType(HV_FileRef* iFileRef, uint32_t iFileType) {
  File* f = gFiles.Get(iFileRef);
  if (f == nullptr) return -1;
  f->type = iFileType;
  return 0;
}

int32_t HV_SetFileRefExtension(HV_FileRef* iFileRef, char* iExtensionString) {
  File* f = gFiles.Get(iFileRef);
  if (f == nullptr || iExtensionString == nullptr) return -1;
  f->extension = iExtensionString;
  return 0;
}

void HV_GetFileRefExtension(HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars) {
  File* f = gFiles.Get(iFileRef);
  copyOut(f != nullptr ? f->extension : "", iText, ioNumChars);
}

int32_t HV_SetFileName(HV_FileRef* iFileRef, char* iNameString) {
  File* f = gFiles.Get(iFileRef);
  if (f == nullptr || iNameString == nullptr || std::strchr(iNameString, '/') != nullptr) return -1;
  f->name = iNameString;
  return 0;
}

int32_t HV_GetFileNameSize(HV_FileRef* iFileRef) {
  File* f = gFiles.Get(iFileRef);
  // The terminator is not counted, so HV_GetFileName needs a buffer one larger: a name of 8
  // characters needs 9.
  return f != nullptr ? int32_t(f->name.size()) : 0;
}

void HV_GetFileName(HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars) {
  File* f = gFiles.Get(iFileRef);
  copyOut(f != nullptr ? f->name : "", iText, ioNumChars);
}

void HV_GetFilePathName(HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars) {
  File* f = gFiles.Get(iFileRef);
  copyOut(f != nullptr ? f->Path() : "", iText, ioNumChars);
}

HV_FileRef* HV_AskUserForNewFile(char*) { return askForFile(); }
HV_FileRef* HV_AskUserForExistingFile(char*) { return askForFile(); }

HV_ResourceFile* HV_OpenResourceFile(HV_FileRef* iFileRef) {
  File* f = gFiles.Get(iFileRef);
  if (f == nullptr) return nullptr;
  auto fork = std::make_unique<ResourceFork>();
  std::string error;
  // The reason for a failed load is dropped; the plug-in just gets null.
  if (!fork->Load(f->Path(), &error)) return nullptr;
  return gResources.Add(std::move(fork));
}

void HV_CloseResourceFile(HV_ResourceFile* iResourceFile) { gResources.Remove(iResourceFile); }

void* HV_GetResource(HV_ResourceFile* iResourceFile, uint32_t iResourceType, int32_t iResourceID,
                     int32_t* oResourceSize) {
  ResourceFork* fork = gResources.Get(iResourceFile);
  // Set first, so that every failure below reports a size of 0.
  if (oResourceSize != nullptr) *oResourceSize = 0;
  if (fork == nullptr) return nullptr;
  const std::vector<uint8_t>* data = fork->Find(iResourceType, int16_t(iResourceID));
  if (data == nullptr) return nullptr;
  // The plug-in gets its own copy, which outlives HV_CloseResourceFile and is given back through
  // HV_ReleaseResource. An empty resource gets 1 byte because malloc(0) may return null, which
  // would look like a missing resource.
  void* copy = std::malloc(data->empty() ? 1 : data->size());
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, data->data(), data->size());
  if (oResourceSize != nullptr) *oResourceSize = int32_t(data->size());
  return copy;
}

void HV_ReleaseResource(void* iResource) { std::free(iResource); }

HV_Stream* HV_OpenFileStream(HV_FileRef* iFileRef, HV_StreamAccess iAccess) {
  File* f = gFiles.Get(iFileRef);
  if (f == nullptr || f->name.empty()) return nullptr;
  std::string path = f->Path();
  FILE* file = nullptr;
  if (iAccess == cHV_ReadOnly) file = std::fopen(path.c_str(), "rb");
  else if (iAccess == cHV_WriteOnly) file = std::fopen(path.c_str(), "wb");
  else if (iAccess == cHV_ReadWrite) {
    // "r+b" keeps what the file holds but fails if it doesn't exist; only then does "w+b" create
    // it. Opening with "w+b" straight away would empty an existing file, as write-only access
    // does.
    file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) file = std::fopen(path.c_str(), "w+b");
  }
  if (file == nullptr) return nullptr;
  // make_unique can't be used with this struct before C++20, since it has no constructor taking
  // the file.
  return gStreams.Add(std::unique_ptr<Stream>(new Stream{file}));
}

void HV_CloseStream(HV_Stream* iStream) { gStreams.Remove(iStream); }

namespace {

FILE* streamFile(HV_Stream* s) {
  Stream* stream = gStreams.Get(s);
  return stream != nullptr ? stream->file : nullptr;
}

}  // namespace

int32_t HV_SetStreamPosition(HV_Stream* iStream, int32_t iPosition) {
  FILE* f = streamFile(iStream);
  if (f == nullptr || iPosition < 0) return -1;
  return std::fseek(f, iPosition, SEEK_SET) == 0 ? 0 : -1;
}

int32_t HV_GetStreamSize(HV_Stream* iStream) {
  FILE* f = streamFile(iStream);
  if (f == nullptr) return 0;
  // The size is found by seeking to the end, so the position is saved and put back for the next
  // read or write.
  long at = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fseek(f, at, SEEK_SET);
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
}

int32_t HV_ReadStream(HV_Stream* iStream, char* oBuffer, int32_t* ioCount) {
  FILE* f = streamFile(iStream);
  if (f == nullptr || oBuffer == nullptr || ioCount == nullptr || *ioCount < 0) return -1;
  int32_t wanted = *ioCount;
  *ioCount = int32_t(std::fread(oBuffer, 1, size_t(wanted), f));
  // A short read returns -1, yet the bytes that came are in the buffer and counted: asking for 100
  // with 30 left gives 30 and -1. A caller reading up to the end must look at the count too.
  return *ioCount == wanted ? 0 : -1;
}

int32_t HV_WriteStream(HV_Stream* iStream, char* iBuffer, int32_t* ioCount) {
  // On a stream opened for both, C requires a positioning call between a read and a following
  // write; HV_SetStreamPosition makes one.
  FILE* f = streamFile(iStream);
  if (f == nullptr || iBuffer == nullptr || ioCount == nullptr || *ioCount < 0) return -1;
  int32_t wanted = *ioCount;
  *ioCount = int32_t(std::fwrite(iBuffer, 1, size_t(wanted), f));
  return *ioCount == wanted ? 0 : -1;
}

int32_t HV_StartOneShotTimer(HV_Timer* iTimer, int32_t iMilliseconds) {
  // No timer is started. The request is kept as text, the timer's data and then the delay, such as
  // "7 250"; a null timer is written as 0.
  if (host() != nullptr)
    host()->timers.push_back(std::to_string(iTimer != nullptr ? iTimer->data : 0) + " " +
                             std::to_string(iMilliseconds));
  return 0;
}

HV_Cursor* HV_MakeCursor(int32_t iCursorID) {
  StandInHost* h = host();
  // A cursor can be made only if the plug-in's own resources hold a CURS with this ID. Its image
  // isn't read; the handle stands for the ID alone, which HV_SetCursor records.
  if (h == nullptr || h->pluginResources.Find(FourCCOf("CURS"), int16_t(iCursorID)) == nullptr)
    return nullptr;
  return gCursors.Add(std::make_unique<int32_t>(iCursorID));
}

void HV_DestroyCursor(HV_Cursor* iCursor) { gCursors.Remove(iCursor); }

void HV_SetCursor(HV_Cursor* iCursor) {
  int32_t* id = gCursors.Get(iCursor);
  if (id != nullptr && host() != nullptr) host()->cursorsSet.push_back(std::to_string(*id));
}

// The keys the host holds down for the plug-in: none from a keyboard (the host has none), and
// Shift with Escape once a call has run into the time limit.
int HostKeysDown() { return host() != nullptr ? host()->KeysDown() : 0; }

}  // extern "C"

// The number of handles the plug-in holds (tests check that it gave every one back).
size_t HostOpenHandles() {
  // Control handles are left out because they go with their dialog. Copies from HV_GetResource
  // aren't counted either, as no table holds them.
  return gFolders.objects.size() + gFiles.objects.size() + gResources.objects.size() +
         gDialogs.objects.size() + gStreams.objects.size() + gCursors.objects.size();
}
