#ifndef APPLICATIONTESTSUPPORT_H
#define APPLICATIONTESTSUPPORT_H

// What the application tests share: a document that writes and reads a real file (and can
// be told to fail), a scratch folder, and windows deleted the framework's way.

#include "FrameworkTestApp.h"

#include "FWDocument.h"
#include "FWException.h"
#include "FWFilePath.h"
#include "FWFileStream.h"
#include "FWStreamExceptions.h"
#include "FWWindow.h"
#include "TestFiles.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace AppTest {

// How the next Read or Write fails.
enum class Failure { kNone, kFramework, kDiskFull, kOther };

inline void Fail(Failure failure)
{
    switch (failure) {
    case Failure::kFramework: throw FWReadFailedException();
    case Failure::kDiskFull: throw FWDiskFullException();
    case Failure::kOther: throw std::runtime_error("not a framework failure");
    case Failure::kNone: break;
    }
}

// A document whose content is one text, written to and read from its file; every step it
// is asked for is logged.
class TextDocument : public FWDocument {
public:
    TextDocument() { Made().push_back(this); }
    ~TextDocument() override
    {
        for (TextDocument*& made : Made()) {
            if (made == this)
                made = nullptr;
        }
    }

    void InitNew() override { fLog.push_back("InitNew"); }
    void InitOpen() override { fLog.push_back("InitOpen"); }
    void OpenWindows() override
    {
        fLog.push_back("OpenWindows");
        fWindow = new FWWindow(FWWindow::Document);
        fWindow->Open(this, FWRect(60, 60, 260, 200));
        fWindow->Show();
    }
    bool Activate(bool active) override
    {
        fLog.push_back(active ? "Activate" : "Deactivate");
        return false;
    }
    void Read(const FWFilePath& path) override
    {
        fLog.push_back(std::string("Read ") + path.CStr());
        Fail(gReadFailure);
        fText = ReadWholeFile(path.CStr());
    }
    void Write(const FWFilePath& path) override
    {
        fLog.push_back(std::string("Write ") + path.CStr());
        Fail(gWriteFailure);
        FWFileStream file(FWStream::kWriteOnly, FWStream::kBigEndian, path);
        file.Write(fText.data(), static_cast<int32_t>(fText.size()));
        file.Flush();
        file.Close();
    }

    static FWDocument* Make() { return new TextDocument; }
    // Every document made, in order; null once it is deleted.
    static std::vector<TextDocument*>& Made()
    {
        static std::vector<TextDocument*> made;
        return made;
    }

    std::string fText;
    std::vector<std::string> fLog;
    FWWindow* fWindow = nullptr;

    static inline Failure gReadFailure = Failure::kNone;
    static inline Failure gWriteFailure = Failure::kNone;
};

// Closes every document and window a test left, so that the next starts with none.
inline void CloseEverything()
{
    FWApp& application = FrameworkTest::Application();
    while (ListNode<FWDocument>* node = application.GetDocumentList().Head()) {
        FWDocument* document = node->Data();
        document->SetDirty(false);
        document->BroadcastMessage(Dependable::IsBeingDeleted);
        delete document;
    }
    while (ListNode<FWWindow>* node = application.GetWindowList().Head()) {
        FWWindow* window = node->Data();
        window->BroadcastMessage(Dependable::IsBeingDeleted);
        delete window;
    }
    FrameworkTest::PumpPending();
}

// A folder of its own under the test's working folder, emptied first.
inline std::string ScratchFolder(const std::string& name)
{
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    const std::string folder = std::string(current) + "\\" + name;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

} // namespace AppTest

#endif
