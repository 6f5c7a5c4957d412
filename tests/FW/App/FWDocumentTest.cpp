// The File menu over real files, with the message box and the file dialogs scripted: New,
// Open, Close, Save, Save As, Save a Copy and Quit, their questions and failure sentences;
// documents, their windows and the handler chain through them.

#include "ApplicationTestSupport.h"
#include "FileDialogScript.h"
#include "MessageRecorder.h"

#include "FWCursors.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWEventManager.h"
#include "FWModalDialog.h"
#include "FWOpItem.h"
#include "FWRect.h"
#include "FWStr.h"
#include "Win32_FWEvents.h"
#include "Win32_FWUtils.h"
#include "Win32_FileTypes.h"

#include "FS_Locator.h"
#include "FS_Package.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AppTest;
using FrameworkTest::Application;

namespace {

// The application and the static members of TextDocument outlive each test, so SetUp and TearDown
// both put them back. The recorder and the dialog script are members and start afresh with every
// test.
class FileMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseEverything();
        // New and Open build their documents through this maker. The unchecked cast in Front
        // depends on it.
        Application().SetDocumentMaker(TextDocument::Make);
        Application().AllowSeveralDocuments(false);
        TextDocument::gReadFailure = Failure::kNone;
        TextDocument::gWriteFailure = Failure::kNone;
        // Cleared after the old documents are closed, so that Made()[0] is the first document of
        // the current test.
        TextDocument::Made().clear();
        fFolder = ScratchFolder("FileMenu");
    }
    void TearDown() override
    {
        CloseEverything();
        Application().SetDocumentMaker(nullptr);
        Application().AllowSeveralDocuments(false);
    }

    std::string Path(const char* name) const { return fFolder + "\\" + name; }
    TextDocument* Front() const { return static_cast<TextDocument*>(Application().GetFrontDocument()); }
    int32_t Documents() const { return Application().GetDocumentList().Count(); }

    // A document opened from a file with that text.
    TextDocument* Opened(const char* name, const char* text)
    {
        WriteWholeFile(Path(name), text);
        // When the open fails, the result is whatever document is in front afterwards, which may
        // be null.
        Application().OpenDocument(FWFilePath(Path(name).c_str()));
        return Front();
    }

    MessageRecorder fMessages;
    FileDialogScript fDialogs;
    std::string fFolder;
};

TEST_F(FileMenuTest, NewMakesAnUntitledFrontDocumentWithItsWindows)
{
    Application().DoNew();
    TextDocument* document = Front();
    ASSERT_NE(document, nullptr);
    // The whole log is compared, so this fixes the order of the two calls and also rules out any
    // other.
    EXPECT_EQ(document->fLog, (std::vector<std::string>{"InitNew", "OpenWindows"}));
    EXPECT_FALSE(document->IsDirty());
    FWStr<63> name;
    document->GetName(name);
    EXPECT_STREQ(name.CStr(), "Untitled");
    ASSERT_NE(document->fWindow, nullptr);
    EXPECT_EQ(document->fWindow->GetDocument(), document);
    // A window hangs in two lists at once, its document's and the application's, through a
    // separate node for each.
    EXPECT_TRUE(document->GetWindowList().Contains(document->fWindow->DocumentListNode()));
    EXPECT_TRUE(Application().GetWindowList().Contains(document->fWindow->ApplicationListNode()));
    // New does not close the front document, even in a single-document program.
    Application().DoNew();
    EXPECT_EQ(Documents(), 2);
    // The first document is told that it has lost the front place when the second one arrives.
    EXPECT_EQ(document->fLog.back(), "Deactivate");
}

TEST_F(FileMenuTest, OpenReadsTheChosenFileIntoANewDocument)
{
    WriteWholeFile(Path("a.img"), "alpha");
    // The answer has to be in the script before DoOpen, because the dialog is run and answered
    // inside that call.
    fDialogs.Choose(Path("a.img"));
    Application().DoOpen();
    ASSERT_EQ(fDialogs.Offered().size(), 1u);
    EXPECT_TRUE(fDialogs.Offered()[0].open);
    EXPECT_EQ(fDialogs.Offered()[0].prompt, "Open project:");
    EXPECT_TRUE(fDialogs.Offered()[0].allFiles);
    TextDocument* document = Front();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->fText, "alpha");
    EXPECT_STREQ(document->GetPath().CStr(), Path("a.img").c_str());
    // Opening takes a different road from New: InitOpen, then Read with the full path, and no
    // OpenWindows entry.
    EXPECT_EQ(document->fLog,
              (std::vector<std::string>{"InitOpen", "Read " + Path("a.img")}));
    EXPECT_FALSE(document->IsDirty());
    FWStr<63> name;
    document->GetName(name);
    EXPECT_STREQ(name.CStr(), "a.img");
    EXPECT_TRUE(fMessages.Shown().empty());
    // A cancelled dialog opens nothing and leaves the front document alone.
    fDialogs.Cancel();
    Application().DoOpen();
    EXPECT_EQ(Front(), document);
}

TEST_F(FileMenuTest, AFailedOpenIsReportedAndTheDocumentDeleted)
{
    struct Case {
        Failure failure;
        const char* sentence;
    };
    const Case cases[] = {
        {Failure::kFramework,
         "Could not open the document \"x.img\" because an error occurred reading from a stream."},
        {Failure::kOther,
         "Could not open the document \"x.img\" because an unexpected error occurred."},
    };
    for (const Case& c : cases) {
        TextDocument::gReadFailure = c.failure;
        // The recorder keeps the messages of earlier rounds, so each round counts from where it
        // began.
        const size_t before = fMessages.Shown().size();
        Opened("x.img", "text");
        ASSERT_EQ(fMessages.Shown().size(), before + 1);
        EXPECT_EQ(fMessages.Shown().back().text, c.sentence);
        EXPECT_EQ(Documents(), 0);
        EXPECT_EQ(Front(), nullptr);
        // The entry in Made() turns null when its document is deleted. The test can thus see the
        // deletion without touching a dead pointer.
        EXPECT_EQ(TextDocument::Made().back(), nullptr) << "the failed document was not deleted";
    }
}

TEST_F(FileMenuTest, CancellingTheCloseQuestionKeepsTheModifiedDocument)
{
    Application().DoNew();
    TextDocument* first = Front();
    first->SetDirty(true);
    // Only one document is allowed here, so Open must first close the modified one, and that
    // raises the question. Cancel gives up the whole open: b.img is not read and the first
    // document stays in front.
    fMessages.Answer(kFWSecondButton);   // Cancel
    WriteWholeFile(Path("b.img"), "beta");
    fDialogs.Choose(Path("b.img"));
    Application().DoOpen();
    ASSERT_EQ(fMessages.Shown().size(), 1u);
    const ShownMessage& question = fMessages.Shown()[0];
    EXPECT_EQ(question.text, "Save changes to \"Untitled\"?");
    EXPECT_EQ(question.icon, 142);
    EXPECT_EQ(question.button1, "Save");
    EXPECT_EQ(question.button2, "Cancel");
    EXPECT_EQ(Front(), first);
    EXPECT_EQ(Documents(), 1);
    EXPECT_TRUE(first->IsDirty());
}

TEST_F(FileMenuTest, SaveOfADocumentWithoutAFileIsSaveAs)
{
    Application().DoNew();
    TextDocument* document = Front();
    document->fText = "written";
    document->SetDirty(true);
    // The document has no path yet, so Save has to go through the Save As dialog, which takes this
    // answer.
    fDialogs.Choose(Path("saved.img"));
    Application().DoSave();
    ASSERT_EQ(fDialogs.Offered().size(), 1u);
    EXPECT_FALSE(fDialogs.Offered()[0].open);
    EXPECT_EQ(fDialogs.Offered()[0].prompt, "Save project as:");
    EXPECT_EQ(ReadWholeFile(Path("saved.img")), "written");
    // Save As by this road also gives the document its new path, which the second Save below
    // depends on.
    EXPECT_STREQ(document->GetPath().CStr(), Path("saved.img").c_str());
    EXPECT_FALSE(document->IsDirty());
    // Now it has a file: Save writes there without asking.
    document->fText = "again";
    document->SetDirty(true);
    Application().DoSave();
    // Offered() lists every dialog since the test began, so a count that is still 1 means the
    // second Save showed none.
    EXPECT_EQ(fDialogs.Offered().size(), 1u);
    EXPECT_EQ(ReadWholeFile(Path("saved.img")), "again");
    EXPECT_FALSE(document->IsDirty());
    // A file removed behind the document's back: Save asks for a name again.
    DeleteFileA(Path("saved.img").c_str());
    // HasFile looks at the disk and not just at the stored path: nobody told the document that its
    // file was gone.
    EXPECT_FALSE(document->HasFile());
    fDialogs.Cancel();
    Application().DoSave();
    // The second dialog is the evidence that Save fell back to Save As. It is cancelled, so
    // nothing is written.
    EXPECT_EQ(fDialogs.Offered().size(), 2u);
}

TEST_F(FileMenuTest, SaveFailuresAreReportedAndKeepTheChanges)
{
    struct Case {
        Failure failure;
        std::string sentence;
    };
    TextDocument* document = Opened("doc.img", "old");
    // The save sentences quote the full path, unlike the open sentences, which quote just the file
    // name.
    const std::string path = Path("doc.img");
    const Case cases[] = {
        {Failure::kDiskFull,
         "Could not save the file because the disk is full. Please free some disk space and try again."},
        {Failure::kFramework,
         "Could not save the document \"" + path + "\" because an error occurred reading from a stream."},
        {Failure::kOther, "Could not save the document \"" + path + "\" because an unexpected error occurred."},
    };
    for (const Case& c : cases) {
        TextDocument::gWriteFailure = c.failure;
        // Set again in each round, so that no round depends on what the one before left behind.
        document->SetDirty(true);
        const size_t before = fMessages.Shown().size();
        Application().DoSave();
        ASSERT_EQ(fMessages.Shown().size(), before + 1);
        EXPECT_EQ(fMessages.Shown().back().text, c.sentence);
        EXPECT_TRUE(document->IsDirty());
        // A save that fails must leave the old content on the disk, not an emptied file.
        EXPECT_EQ(ReadWholeFile(path), "old");
    }
}

TEST_F(FileMenuTest, SaveAsProposesTheFileNameAndSaveACopyChangesNothing)
{
    TextDocument* document = Opened("orig.img", "content");
    document->SetDirty(true);
    fDialogs.Choose(Path("copy.img"));
    Application().DoSaveACopy();
    EXPECT_EQ(fDialogs.Offered().back().prompt, "Save a copy of project as:");
    EXPECT_TRUE(fDialogs.Offered().back().allFiles);
    EXPECT_EQ(ReadWholeFile(Path("copy.img")), "content");
    // A copy leaves the document tied to orig.img, and that file still lacks the changes, so the
    // document has to stay modified.
    EXPECT_STREQ(document->GetPath().CStr(), Path("orig.img").c_str());
    EXPECT_TRUE(document->IsDirty());

    fDialogs.Choose(Path("renamed.img"));
    Application().DoSaveAs();
    EXPECT_EQ(fDialogs.Offered().back().prompt, "Save project as:");
    // Save As moves the document to the new file. Its content is now on the disk under its own
    // path, so the modified mark goes.
    EXPECT_STREQ(document->GetPath().CStr(), Path("renamed.img").c_str());
    EXPECT_FALSE(document->IsDirty());
}

TEST_F(FileMenuTest, CloseAsksOnlyAboutChangesAndDoesNotLoseThemWhenSavingFails)
{
    // Unchanged: closes without a question.
    Opened("quiet.img", "q");
    Application().DoClose();
    EXPECT_EQ(Documents(), 0);
    EXPECT_TRUE(fMessages.Shown().empty());

    // "Save" whose Save As is cancelled, and "Save" that fails: the document stays open
    // and modified, the changes are not thrown away.
    Application().DoNew();
    TextDocument* untitled = Front();
    untitled->SetDirty(true);
    // Two answers are needed: "Save" for the question, then Cancel for the Save As dialog that
    // follows because the document has no file. The cancel must travel back and stop the close as
    // well.
    fMessages.Answer(kFWFirstButton);
    fDialogs.Cancel();
    Application().DoClose();
    EXPECT_EQ(Front(), untitled);
    EXPECT_TRUE(untitled->IsDirty());
    fMessages.Answer(kFWThirdButton);   // Don't Save
    Application().DoClose();
    EXPECT_EQ(Documents(), 0);

    TextDocument* named = Opened("loud.img", "l");
    ASSERT_NE(named, nullptr);
    named->SetDirty(true);
    // Now the write itself fails. The document has a file, so no dialog comes between the question
    // and the failure.
    TextDocument::gWriteFailure = Failure::kFramework;
    fMessages.Answer(kFWFirstButton);
    Application().DoClose();
    EXPECT_EQ(Front(), named);
    EXPECT_TRUE(named->IsDirty());

    // "Save" that works closes after writing; "Don't Save" closes without writing.
    TextDocument::gWriteFailure = Failure::kNone;
    named->fText = "saved on close";
    fMessages.Answer(kFWFirstButton);
    Application().DoClose();
    EXPECT_EQ(ReadWholeFile(Path("loud.img")), "saved on close");
    // By now named points to a deleted document, so its entry in Made() is asked instead.
    EXPECT_EQ(TextDocument::Made().back(), nullptr);
}

TEST_F(FileMenuTest, QuitOverTwoDocumentsStopsAtTheFirstCancel)
{
    // Without this the second open would first close the first document.
    Application().AllowSeveralDocuments(true);
    TextDocument* first = Opened("one.img", "1");
    TextDocument* second = Opened("two.img", "2");
    ASSERT_EQ(Documents(), 2);
    first->SetDirty(true);
    second->SetDirty(true);
    // Answers are used in the order they are given: this one goes to two.img, the front document,
    // and the next to one.img.
    fMessages.Answer(kFWThirdButton);    // Don't Save
    fMessages.Answer(kFWSecondButton);   // Cancel
    Application().DoQuit();
    ASSERT_EQ(fMessages.Shown().size(), 2u);
    EXPECT_EQ(fMessages.Shown()[0].text, "Save changes to \"two.img\"?");
    EXPECT_EQ(fMessages.Shown()[1].text, "Save changes to \"one.img\"?");
    // Each document is closed as soon as its question is answered. The Cancel for one.img does not
    // bring two.img back, so one of the two remains.
    EXPECT_EQ(Documents(), 1);
    EXPECT_EQ(Front(), first);
    // A cancelled quit must leave the event manager running, or the program would end with a
    // modified document still open.
    EXPECT_FALSE(FWEventManager::Instance().IsQuitting());
}

TEST_F(FileMenuTest, TheMenuItemsAreEnabledByTheFrontDocument)
{
    FWOpItem close("Close");
    FWOpItem save("Save");
    FWOpItem saveAs("Save As");
    // Starts out disabled, so the check below shows that its proc clears the flag and does not
    // merely leave it alone.
    FWOpItem newItem("New", 0, FWUserOp::kDisabled);
    FWCloseEnableProc(&close);
    FWSaveEnableProc(&save);
    FWSaveAsEnableProc(&saveAs);
    FWNewEnableProc(&newItem);
    // With no front document there is nothing to close or save, while New stays possible.
    EXPECT_TRUE(close.TestFlags(FWUserOp::kDisabled));
    EXPECT_TRUE(save.TestFlags(FWUserOp::kDisabled));
    EXPECT_TRUE(saveAs.TestFlags(FWUserOp::kDisabled));
    EXPECT_FALSE(newItem.TestFlags(FWUserOp::kDisabled));

    TextDocument* document = Opened("clean.img", "c");
    // The procs read the state of the front document when they are called, so they are run again
    // after it changes.
    FWCloseEnableProc(&close);
    FWSaveEnableProc(&save);
    FWSaveAsEnableProc(&saveAs);
    EXPECT_FALSE(close.TestFlags(FWUserOp::kDisabled));
    EXPECT_TRUE(save.TestFlags(FWUserOp::kDisabled)) << "a clean document with a file needs no save";
    EXPECT_FALSE(saveAs.TestFlags(FWUserOp::kDisabled));
    // The modified mark alone turns Save on; the file and the path are the same as before.
    document->SetDirty(true);
    FWSaveEnableProc(&save);
    EXPECT_FALSE(save.TestFlags(FWUserOp::kDisabled));
}

TEST_F(FileMenuTest, QuitIsRefusedWithABeepWhileAModalDialogIsInFront)
{
    FWModalDialog dialog;
    ASSERT_TRUE(dialog.Open(nullptr, FWRect(100, 100, 300, 200)));
    dialog.Show();
    // Lets the window messages caused by Show be handled before CanQuit looks at what is in front.
    FrameworkTest::PumpPending();
    const int32_t beeps = FWBeepCount();
    EXPECT_FALSE(Application().CanQuit());
    // CanQuit does more than answer: a refusal beeps, and exactly once.
    EXPECT_EQ(FWBeepCount(), beeps + 1);
    FWOpItem quit("Quit");
    FWQuitEnableProc(&quit);
    EXPECT_TRUE(quit.TestFlags(FWUserOp::kDisabled));
    // Hiding the dialog is enough to allow quitting again; it need not be destroyed.
    dialog.Hide();
    EXPECT_TRUE(Application().CanQuit());
}

TEST_F(FileMenuTest, TheAboutBoxNamesTheApplication)
{
    Application().DoAbout();
    ASSERT_EQ(fMessages.Shown().size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(fMessages.Shown()[0].text.rfind("Halvorn Framework Application\r\r", 0), 0u);
    // The prefix is 29 letters and spaces plus two carriage returns, 31 in all. A longer text
    // means that something follows it.
    EXPECT_GT(fMessages.Shown()[0].text.size(), 31u);
    EXPECT_EQ(fMessages.Shown()[0].icon, 142);
    EXPECT_STREQ(Application().GetShortTitle().CStr(), "HV Framework App");
}

// Only files of a listed type reach the application, in the order they were queued.
bool TwoTypes(void*, int id, char* buffer, int size)
{
    // Ids count from 1, so slot 0 is a filler. Id 1 holds "2", the number of types, and each type
    // then takes three strings: ids 2 to 4 for .img and 5 to 7 for .txt.
    static const char* const strings[] = {nullptr, "2", ".img", "1", "Image", ".txt", "2", "Text"};
    // An id outside 1 to 7 is refused with the buffer untouched.
    if (id < 1 || id > 7)
        return false;
    // Copies at most size - 1 characters and ends the string, so a long entry is cut rather than
    // written past the buffer.
    lstrcpynA(buffer, strings[id], size);
    return true;
}

TEST_F(FileMenuTest, OpenRequestsOfListedTypesAreHandedOnInOrder)
{
    // Locators are what the file-system package makes of paths.
    Quarrix::FS_Package::Init();
    Application().AllowSeveralDocuments(true);
    FWProcessOpenRequests();   // the first pass loads the program's own (empty) list
    // Has to follow the pass above; loaded earlier, this list would be replaced by the program's
    // own.
    Win32_FileTypeList::LoadFrom(TwoTypes, nullptr);
    // b.doc matches neither listed type and is dropped. c.TXT is taken although the list says
    // .txt, so case does not count.
    for (const char* name : {"a.img", "b.doc", "c.TXT"}) {
        WriteWholeFile(Path(name), name);
        Quarrix::FS_Locator locator;
        Quarrix::FS_PathToLocator(locator, Path(name).c_str());
        FWQueueOpenRequest(locator);
    }
    FWProcessOpenRequests();
    EXPECT_TRUE(FWNoOpenRequests());
    ASSERT_EQ(Documents(), 2);
    // Made() holds documents in the order they were created, which shows that the queue is worked
    // from its front.
    EXPECT_EQ(TextDocument::Made()[0]->fText, "a.img");
    EXPECT_EQ(TextDocument::Made()[1]->fText, "c.TXT");
    // A source that refuses every id leaves an empty list, so the two types do not reach later
    // tests.
    Win32_FileTypeList::LoadFrom([](void*, int, char*, int) { return false; }, nullptr);
    Quarrix::FS_Package::CleanUp();
}

// A program that lists no file type and takes any file is handed every file there is (a name
// of no file is no document); one that is busy leaves them queued until it is ready.
TEST_F(FileMenuTest, WithoutATypeListEveryRequestIsHandedOnOnceTheApplicationAcceptsThem)
{
    Quarrix::FS_Package::Init();
    Application().AllowSeveralDocuments(true);
    Application().fTakesAnyFileType = true;
    FWProcessOpenRequests();
    // An empty list by itself names no acceptable type; together with fTakesAnyFileType it lets
    // every existing file through.
    Win32_FileTypeList::LoadFrom([](void*, int, char*, int) { return false; }, nullptr);
    for (const char* name : {"a.img", "b.doc"}) {
        WriteWholeFile(Path(name), name);
        Quarrix::FS_Locator locator;
        Quarrix::FS_PathToLocator(locator, Path(name).c_str());
        FWQueueOpenRequest(locator);
    }
    // This file is not created. Its request must leave the queue without making a document, so
    // three requests give two documents below.
    Quarrix::FS_Locator missing;
    Quarrix::FS_PathToLocator(missing, Path("missing.doc").c_str());
    FWQueueOpenRequest(missing);
    Application().fAcceptsOpenRequests = false;
    FWProcessOpenRequests();
    // A busy application must not lose requests: the pass opens nothing and the queue stays
    // filled.
    EXPECT_FALSE(FWNoOpenRequests());
    EXPECT_EQ(Documents(), 0);
    Application().fAcceptsOpenRequests = true;
    FWProcessOpenRequests();
    EXPECT_TRUE(FWNoOpenRequests());
    ASSERT_EQ(Documents(), 2);
    EXPECT_EQ(TextDocument::Made()[0]->fText, "a.img");
    EXPECT_EQ(TextDocument::Made()[1]->fText, "b.doc");
    // The application object is shared by all tests, so the flag has to be put back here; the
    // fixture does not do it.
    Application().fTakesAnyFileType = false;
    Quarrix::FS_Package::CleanUp();
}

TEST(NewWindowRectTest, QuartersOfTheMainDisplay)
{
    const FWRect b = FWDisplay::GetMain()->Bounds();
    const int16_t w = static_cast<int16_t>(b.Width() / 2);
    const int16_t h = static_cast<int16_t>(b.Height() / 2);
    // The corners run clockwise from the top left. With an origin of 0, 0, a width of 1920 and a
    // height of 1080, w is 960 and h is 540: corner 0 ends at 959, 539 and corner 1 starts at 960.
    // The right and lower quarters end at the display's own edges, so an odd pixel falls to them.
    const FWRect expected[] = {
        FWRect(b.left, b.top, static_cast<int16_t>(b.left + w - 1), static_cast<int16_t>(b.top + h - 1)),
        FWRect(static_cast<int16_t>(b.left + w), b.top, b.right, static_cast<int16_t>(b.top + h - 1)),
        FWRect(static_cast<int16_t>(b.left + w), static_cast<int16_t>(b.top + h), b.right, b.bottom),
        FWRect(b.left, static_cast<int16_t>(b.top + h), static_cast<int16_t>(b.left + w - 1), b.bottom),
    };
    for (int32_t corner = 0; corner < 4; ++corner) {
        FWRect rect;
        Application().GetNewWindowRect(corner, rect);
        EXPECT_EQ(rect, expected[corner]) << "corner " << corner;
    }
    // 4 is the first number past the corners. The rectangle passed in must come back as it was.
    FWRect untouched(1, 2, 3, 4);
    Application().GetNewWindowRect(4, untouched);
    EXPECT_EQ(untouched, FWRect(1, 2, 3, 4));
}

// --- documents, windows and the handler chain --------------------------------------------

class DocumentWindowTest : public ::testing::Test {
protected:
    // Some tests leave windows and documents open. Events fall back to the front document, so a
    // leftover one would change the handler chain of the next test.
    void SetUp() override { CloseEverything(); }
    void TearDown() override { CloseEverything(); }
};

TEST_F(DocumentWindowTest, EventsGoFromTheWindowToItsDocumentAndOnToTheApplication)
{
    FWEvent event;
    FWWindow* loose = new FWWindow(FWWindow::Document);
    ASSERT_TRUE(loose->Open(nullptr, FWRect(50, 50, 200, 150)));
    // No document exists yet, so the window's events go straight to the application.
    EXPECT_EQ(loose->NextHandler(event), static_cast<FWEventHandler*>(&Application()));

    // A new document comes to the front merely by being created. That is why the loose window's
    // next handler changes further down, though nothing was done to the window.
    FWDocument* document = new FWDocument;
    FWWindow* owned = new FWWindow(FWWindow::Document);
    ASSERT_TRUE(owned->Open(document, FWRect(60, 60, 210, 160)));
    EXPECT_EQ(owned->NextHandler(event), static_cast<FWEventHandler*>(document));
    EXPECT_EQ(document->NextHandler(event), static_cast<FWEventHandler*>(&Application()));
    // A window without a document goes to the front document.
    EXPECT_EQ(loose->NextHandler(event), static_cast<FWEventHandler*>(document));
    // And with no window the dispatcher starts there too.
    EXPECT_EQ(FWEventDispatcher::Instance().FirstHandler(event), static_cast<FWEventHandler*>(document));

    // Given a document later, the loose window moves into its list.
    loose->SetDocument(document);
    EXPECT_EQ(document->GetWindowList().Count(), 2);
    // Deleting takes two steps here: the announcement, which lets dependents react while the
    // object is still whole, and then the delete. The tests below keep the same order.
    document->BroadcastMessage(Dependable::IsBeingDeleted);
    delete document;
    // Both windows were in the document's list, so loose and owned are dead pointers from here on.
    EXPECT_TRUE(Application().GetWindowList().IsEmpty()) << "the document's windows went with it";
}

TEST_F(DocumentWindowTest, AWindowThatOutlivesItsDocumentForgetsIt)
{
    // Left by the road of RemoveWindow, then the document goes.
    FWDocument* first = new FWDocument;
    FWWindow* window = new FWWindow(FWWindow::Document);
    ASSERT_TRUE(window->Open(first, FWRect(50, 50, 200, 150)));
    first->BroadcastMessage(Dependable::IsBeingDeleted);   // remembered as former document
    // The window leaves the list before the delete, so it is not deleted along with the document.
    first->RemoveWindow(window);
    delete first;
    // The window must not keep the address of the deleted document, or its next event would be
    // handed to freed memory.
    EXPECT_EQ(window->GetDocument(), nullptr);

    // Moved to another document after the first announced its deletion.
    FWDocument* second = new FWDocument;
    FWDocument* third = new FWDocument;
    window->SetDocument(second);
    second->BroadcastMessage(Dependable::IsBeingDeleted);
    window->SetDocument(third);
    // The move must take the window out of the second document's list even after that document has
    // announced its end. Otherwise the delete below would take the window with it.
    EXPECT_EQ(second->GetWindowList().Count(), 0);
    delete second;
    // The end of a former document must not clear the link to the present one.
    EXPECT_EQ(window->GetDocument(), third);
    EXPECT_EQ(third->GetWindowList().Count(), 1);
    // Deleting the window now touches only the living document.
    window->BroadcastMessage(Dependable::IsBeingDeleted);
    delete window;
    // The living document's list drops the window, so deleting the document afterwards does not
    // delete the window a second time.
    EXPECT_EQ(third->GetWindowList().Count(), 0);
    third->BroadcastMessage(Dependable::IsBeingDeleted);
    delete third;
}

TEST_F(DocumentWindowTest, AClickIntoADocumentsWindowMakesItTheFrontDocument)
{
    FWDocument* a = new FWDocument;
    FWWindow* windowA = new FWWindow(FWWindow::Document);
    ASSERT_TRUE(windowA->Open(a, FWRect(50, 50, 200, 150)));
    windowA->Show();
    FWDocument* b = new FWDocument;
    // b is in front without having a window, so the change below can come only from the click.
    ASSERT_EQ(Application().GetFrontDocument(), b);
    // The event is built by hand and sent straight to the dispatcher, so the result does not hang
    // on the real mouse. The point is local to the window and lies inside its 150 by 100 area.
    FWEvent press(FWEvent::kMouseDown, windowA, 0);
    press.local.Set(20, 20);
    FWEventDispatcher::Instance().DispatchEvent(press);
    EXPECT_EQ(Application().GetFrontDocument(), a);
}

TEST_F(DocumentWindowTest, ClosingAWindowTellsTheApplicationFirst)
{
    FWWindow* window = new FWWindow(FWWindow::Document);
    ASSERT_TRUE(window->Open(nullptr, FWRect(50, 50, 200, 150)));
    // The application keeps this record across tests, so it is emptied before the close to be
    // counted.
    Application().fClosing.clear();
    FWEvent close(FWEvent::kClose, window, 0);
    FWEventDispatcher::Instance().DispatchEvent(close);
    ASSERT_EQ(Application().fClosing.size(), 1u);
    // Only the address is compared. The window has already gone by now and must not be
    // dereferenced.
    EXPECT_EQ(Application().fClosing[0], window);
    // Takes the address of a window that may be gone, which makes it the way to ask whether the
    // close also destroyed it.
    EXPECT_FALSE(FWWindow::IsLiveWindow(window));
}

} // namespace
