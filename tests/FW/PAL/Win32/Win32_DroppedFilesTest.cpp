// Files dropped from the shell on the frame window: the file lists (also empty and damaged
// ones, from another program) and the drop target that one object serves for every window.

#include "ShellTestSupport.h"

#include "FakeDataObject.h"
#include "Win32_DroppedFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A DROPFILES block with the names (ANSI or wide), as the shell hands one over; pFiles
// may be set past the block to make a damaged one.
HGLOBAL FileList(const std::vector<std::string>& names, bool wide, SIZE_T pFiles = sizeof(DROPFILES))
{
    // The names lie one after another, each ended by a zero character, and one more zero character
    // ends the list. Wide text is made by putting a zero byte after each byte, which gives correct
    // UTF-16 for ASCII names only.
    std::vector<char> bytes;
    for (const std::string& name : names) {
        for (char c : name) {
            bytes.push_back(c);
            if (wide)
                bytes.push_back(0);
        }
        bytes.insert(bytes.end(), wide ? 2 : 1, 0);
    }
    bytes.insert(bytes.end(), wide ? 2 : 1, 0);
    // GHND gives a movable block filled with zeros, so the header fields not set below are zero.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes.size());
    DROPFILES* header = static_cast<DROPFILES*>(GlobalLock(block));
    // This is the offset at which a reader looks for the names. They are copied right behind the
    // header whatever it says, so 4096 sends the reader past this small block.
    header->pFiles = static_cast<DWORD>(pFiles);
    header->fWide = wide;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), bytes.data(), bytes.size());
    GlobalUnlock(block);
    // The block is handed over unlocked and belongs to the caller from here on.
    return block;
}

// One queue collects the results of all calls, so the final comparison checks both the order
// within a list and the order of the lists, and that the empty, damaged and null ones added
// nothing.
TEST(DroppedFilesTest, EachFileOfAListIsQueuedInOrder)
{
    ShellTest::TakeOpenRequests();
    DnDFileRetriever_OpenDroppedFiles(static_cast<HDROP>(FileList({"C:\\a.img", "C:\\b c.img"}, false)));
    DnDFileRetriever_OpenDroppedFiles(static_cast<HDROP>(FileList({"C:\\wide.img"}, true)));
    DnDFileRetriever_OpenDroppedFiles(static_cast<HDROP>(FileList({}, false)));
    DnDFileRetriever_OpenDroppedFiles(static_cast<HDROP>(FileList({"C:\\lost.img"}, false, 4096)));
    std::string longName = "C:";
    // Each round adds 9 characters: 2 for the drive, 270 for the folders and 9 for the file name
    // make 281, more than a MAX_PATH buffer of 260 can hold.
    for (int i = 0; i < 30; ++i)
        longName += "\\folder" + std::to_string(10 + i);
    longName += "\\file.img";
    ASSERT_GT(longName.size(), 260u);
    DnDFileRetriever_OpenDroppedFiles(static_cast<HDROP>(FileList({longName}, false)));
    DnDFileRetriever_OpenDroppedFiles(nullptr);
    EXPECT_EQ(ShellTest::TakeOpenRequests(),
              (std::vector<std::string>{"C:\\a.img", "C:\\b c.img", "C:\\wide.img", longName}));
}

// Offers a file list (a fresh copy on each request, which the taker releases) or nothing.
class FileData : public FakeDataObject {
public:
    // An empty list of names makes an object that refuses every format.
    explicit FileData(std::vector<std::string> names) : fNames(std::move(names)) {}
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        // The same condition as in QueryGetData, so that what is promised there can also be
        // fetched here.
        if (format->cfFormat != CF_HDROP || fNames.empty())
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = FileList(fNames, false);
        // With no release object set, ReleaseStgMedium frees the memory block itself. That is why
        // each request needs a block of its own.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP && !fNames.empty() ? S_OK : DV_E_FORMATETC;
    }

private:
    std::vector<std::string> fNames;
};

// Follows the target from the first registration to the last revocation, with a drag in between.
// The target's methods are called directly, so no mouse or real drag is needed.
TEST(DroppedFilesTest, TheTargetIsSharedByItsWindowsAndTakesOnlyFileLists)
{
    HWND first = CreateWindowA("STATIC", "first", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowA("STATIC", "second", WS_POPUP, 60, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // The checks below rely on no window being registered yet: the first registration has to be
    // the one that creates the target.
    ASSERT_EQ(DnDFileRetriever_Target(), nullptr);
    DnDFileRetriever_Register(first);
    DnDFileDropTargetPACImp* target = DnDFileRetriever_Target();
    ASSERT_NE(target, nullptr);
    DnDFileRetriever_Register(second);
    EXPECT_EQ(DnDFileRetriever_Target(), target);

    ShellTest::TakeOpenRequests();
    FileData files({"C:\\dropped.img"});
    FileData nothing({});
    const POINTL at = {10, 10};
    // The source allows copy and move, and the target has to narrow this down to copy.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&files, MK_LBUTTON, at, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    // The effect is both input and output, so it is set again before each call. DragOver gets no
    // data object and has to rely on what DragEnter found.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragOver(MK_LBUTTON, at, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    // A source that allows nothing gets nothing, even though the list was accepted on entering.
    effect = DROPEFFECT_NONE;
    target->DragOver(MK_LBUTTON, at, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    target->DragEnter(&nothing, MK_LBUTTON, at, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // Drop succeeds without a file list too, but queues nothing. The next call brings its own data
    // object, so its file is taken although the last DragEnter was refused.
    EXPECT_EQ(target->Drop(&nothing, 0, at, &effect), S_OK);
    EXPECT_EQ(target->Drop(&files, 0, at, &effect), S_OK);
    EXPECT_EQ(ShellTest::TakeOpenRequests(), (std::vector<std::string>{"C:\\dropped.img"}));

    void* object = nullptr;
    EXPECT_EQ(target->QueryInterface(IID_IDropTarget, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDropTarget*>(target));
    // The pointer still holds the target from the query before, so finding it null proves that a
    // failed query clears it.
    EXPECT_EQ(target->QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    DnDFileRetriever_Revoke(first);
    EXPECT_EQ(DnDFileRetriever_Target(), target) << "the second window still uses it";
    DnDFileRetriever_Revoke(second);
    EXPECT_EQ(DnDFileRetriever_Target(), nullptr);
    // Revoking a window that is no longer registered, with no target left, has to be harmless.
    DnDFileRetriever_Revoke(second);
    DestroyWindow(first);
    DestroyWindow(second);
}

} // namespace
