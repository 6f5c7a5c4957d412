#include "FWFileLocator.h"

#include "FWFileRequest.h"
#include "FWMessagePresenter.h"
#include "FWStr.h"

namespace {

// The folder that holds a file: the path without its leaf. A bare name lives in the
// working folder, which "." names explicitly (an empty folder would turn every candidate
// into a bare name). A file directly under a root keeps the root: "C:" alone would mean
// the drive's current folder.
FWFilePath FolderOfFile(const FWFilePath& file)
{
    const char separator = file.GetSeparator();
    FWFilePath folder(file);
    folder.RemoveLeaf();
    if (folder.Length() == 0) {
        if (file.Length() > 0 && *file.CharAt(0) == separator)
            folder.FWString::Append(separator);
        else if (file.Length() > 0)
            folder.Set(".");
    } else if (*folder.CharAt(folder.Length() - 1) == ':') {
        folder.FWString::Append(separator);
    }
    return folder;
}

// A folder without a trailing separator, so that "C:\a\" and "C:\a" are one folder. A
// root ("\" or "C:\") keeps its separator.
FWFilePath WithoutTrailingSeparator(const FWFilePath& folder)
{
    FWFilePath result(folder);
    int32_t last = result.Length() - 1;
    if (last > 0 && *result.CharAt(last) == result.GetSeparator() && *result.CharAt(last - 1) != ':')
        result.SetLength(last);
    return result;
}

// The name to look for. A path without separator is a name already.
void LeafOf(const FWFilePath& path, FWString& leaf)
{
    bool hasSeparator = false;
    for (int32_t i = 0; i < path.Length() && !hasSeparator; ++i)
        hasSeparator = *path.CharAt(i) == path.GetSeparator();
    if (hasSeparator)
        path.GetLeafName(leaf);
    else
        leaf.Set(path);
}

} // namespace

FWFileLocator::FWFileLocator() : fLocatedCount(0)
{
}

FWFileLocator::~FWFileLocator() = default;

const FWString& FWFileLocator::LocatePrompt()
{
    static const FWStr<255> prompt("Please locate the file \"^0\".");
    return prompt;
}

bool FWFileLocator::Locate(FWFilePath& path)
{
    bool changed = false;
    return Locate(path, changed);
}

bool FWFileLocator::Locate(FWFilePath& path, bool& changed)
{
    changed = false;
    if (path.Exists())
        return true;

    // The whole name, not one cut to a fixed field: a cut name would never match a
    // long file name in a search folder.
    FWDynamicString leaf;
    LeafOf(path, leaf);
    if (leaf.Length() > 0) {
        for (const FWFilePath& folder : fFolders) {
            FWFilePath candidate(folder);
            candidate.Append(leaf);
            if (candidate.Exists()) {
                path = candidate;
                changed = true;
                ++fLocatedCount;
                return true;
            }
        }
    }
    if (!AskUser(path, leaf))
        return false;
    changed = true;
    ++fLocatedCount;
    return true;
}

bool FWFileLocator::AskUser(FWFilePath& path, const FWString& leaf)
{
    FWStr<255> text(LocatePrompt());
    text.ReplaceParam(leaf, 0);
    FWMessageRequest box(text.CStr());
    box.SetButton2Text("Cancel");
    box.SetBeep(true);
    box.SetIcon(FWMessageRequest::kDefaultIcon);
    if (FWMessagePresenter::Show(box) != kFWFirstButton)
        return false;

    FWFileRequest request;
    request.AllowAnyFileType();
    if (!request.RunOpenDialog())
        return false;
    // The user may pick a file of another name: the choice is what counts.
    path = request.ChosenPath();
    AddFolder(FolderOfFile(path));
    return true;
}

void FWFileLocator::AddSearchFolderOf(const FWFilePath& path)
{
    if (!path.Exists())
        return;
    AddFolder(path.IsDirectory() ? path : FolderOfFile(path));
}

void FWFileLocator::AddFolder(const FWFilePath& folder)
{
    FWFilePath normal = WithoutTrailingSeparator(folder);
    for (const FWFilePath& known : fFolders)
        if (known == normal)
            return;
    fFolders.push_back(normal);
}
