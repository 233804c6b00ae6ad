/*
 * Checks how a document template creates, tracks and closes documents, each with a view and a
 * child frame in an MDI area. The fixture supplies a small document and view type that count their
 * living instances, a listener that records openings and closings, and a recorder that answers the
 * save question. Tests open files from a temporary directory, close or destroy the frames, and
 * then compare the template's list, the events, the files and the counters. Closed windows are
 * deleted later, so tests call DeleteClosedWindows before they count what is left.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QSaveFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "framework/ui/DocTemplate.h"
#include "tests/support/PromptRecorder.h"

namespace {

// Counts the objects alive, so a test sees what an open or a close left behind.
int g_liveDocuments = 0;
int g_liveViews = 0;

// A text file whose first line is "NOTE"; anything else is not this kind of document.
class CNoteDoc : public CDocument {
public:
    CNoteDoc() { ++g_liveDocuments; }
    ~CNoteDoc() override { --g_liveDocuments; }

    // The text is stored before it is judged, so a refused file still leaves its bytes in
    // m_strText. The caller has to drop the document when this returns false.
    bool OnOpenDocument(const QString& path) override {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        m_strText = file.readAll();
        return m_strText.startsWith("NOTE\n");
    }
    bool OnSaveDocument(const QString& path) override {
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only in commit(), which is
        // reached only after every byte was accepted. A save that fails earlier leaves the old
        // file as it was.
        return file.open(QIODevice::WriteOnly) && file.write(m_strText) == m_strText.size() &&
               file.commit();
    }

    QByteArray m_strText;
};

class CNoteView : public CView {
public:
    explicit CNoteView(CDocument* document) : CView(document) { ++g_liveViews; }
    ~CNoteView() override { --g_liveViews; }
    void OnInitialUpdate() override { ++m_nInitialUpdates; }

    int m_nInitialUpdates = 0;
};

class DocTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        area.show();
        // The pointer in a closing event may refer to a document that is already gone, so tests
        // compare it and never follow it.
        docTemplate->SetDocumentListener([this](CDocument& document, bool opened) {
            events.push_back({&document, opened});
        });
    }

    QString WriteFile(const QString& name, const QByteArray& content) {
        const QString path = dir.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Opening for writing empties an existing file, so a test can reset a file by writing it
        // again. The content reaches the disk when file is closed at the end of the method.
        file.write(content);
        return path;
    }
    QByteArray ReadFile(const QString& path) {
        QFile file(path);
        // A file that can't be opened and an empty file both give an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    CChildFrame* FrameOf(CDocument* document) {
        for (QMdiSubWindow* window : area.subWindowList()) {
            // The cast is unchecked and relies on the area holding nothing but frames made by the
            // template.
            auto* frame = static_cast<CChildFrame*>(window);
            if (frame->GetDocument() == document) {
                return frame;
            }
        }
        return nullptr;
    }
    // A closed window is deleted from the event loop.
    static void DeleteClosedWindows() {
        // These tests run no event loop, so the posted deletions are delivered by hand. The null
        // receiver means those of every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    struct Event {
        CDocument* document;
        bool opened;
    };

    QTemporaryDir dir;
    CPromptRecorder prompt;
    QMdiArea area;
    std::vector<Event> events;
    // Declared last and so destroyed first, while the area, the prompt and the events its listener
    // writes to still exist.
    std::unique_ptr<CDocTemplate> docTemplate = std::make_unique<CDocTemplate>(
        121, [] { return std::make_unique<CNoteDoc>(); },
        [](CDocument& document) { return std::make_unique<CNoteView>(&document); }, &area, prompt);
};

TEST_F(DocTemplateTest, OpenMakesDocumentViewAndFrameTitledByFileName) {
    const QString path = WriteFile("harbour.txt", "NOTE\nboats\n");
    CDocument* document = docTemplate->OpenDocumentFile(path);
    ASSERT_NE(document, nullptr);

    EXPECT_EQ(document->GetPathName(), path);
    EXPECT_EQ(document->GetTitle(), "harbour.txt");
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(static_cast<CNoteDoc*>(document)->m_strText, "NOTE\nboats\n");
    EXPECT_EQ(docTemplate->DocumentCount(), 1);
    EXPECT_EQ(docTemplate->GetDocuments(), std::vector<CDocument*>{document});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].document, document);
    EXPECT_TRUE(events[0].opened);

    CChildFrame* frame = FrameOf(document);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "harbour.txt");
    auto* view = static_cast<CNoteView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(view->m_nInitialUpdates, 1);
    // This is the order in which a command looks for its handler: view, then document, then frame.
    EXPECT_EQ(frame->CommandTargets(), (std::vector<CCmdTarget*>{view, document, frame}));

    // Save As gives the document a new title; the caption follows.
    document->SetTitle("renamed.png");
    EXPECT_EQ(frame->windowTitle(), "renamed.png");
}

TEST_F(DocTemplateTest, FailedOpenLeavesNothingBehind) {
    // Three ways to fail: the file doesn't exist, its content doesn't start with "NOTE", and the
    // path is a directory, which can't be read as a file.
    const QString cases[] = {
        dir.path() + "/missing.txt",
        WriteFile("photo.txt", "GIF89a"),
        dir.path(),
    };
    for (const QString& path : cases) {
        EXPECT_EQ(docTemplate->OpenDocumentFile(path), nullptr) << path.toStdString();
    }
    EXPECT_EQ(docTemplate->DocumentCount(), 0);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(events.empty());
    // Checked without DeleteClosedWindows: a failed open may not even leave an object that waits
    // for its deletion.
    EXPECT_EQ(g_liveDocuments, 0);
    EXPECT_EQ(g_liveViews, 0);
}

TEST_F(DocTemplateTest, NewDocumentIsUntitled) {
    CDocument* document = docTemplate->OpenNewDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), "Untitled");
    EXPECT_TRUE(document->GetPathName().isEmpty());
    EXPECT_EQ(FrameOf(document)->windowTitle(), "Untitled");
    EXPECT_EQ(docTemplate->DocumentCount(), 1);
    // A new document is announced to the listener just like one opened from a file.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(DocTemplateTest, UnmodifiedDocumentClosesWithoutAQuestion) {
    CDocument* document = docTemplate->OpenDocumentFile(WriteFile("a.txt", "NOTE\n"));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(FrameOf(document)->close());
    EXPECT_TRUE(prompt.Requests().empty());
    // The template forgets the document and tells the listener during close() itself; only the
    // deletion of the window waits for the event loop.
    EXPECT_EQ(docTemplate->DocumentCount(), 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].document, document);
    EXPECT_FALSE(events[1].opened);
    DeleteClosedWindows();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(g_liveDocuments, 0);
    EXPECT_EQ(g_liveViews, 0);
}

TEST_F(DocTemplateTest, ClosingAModifiedDocumentAsksWhetherToSave) {
    struct Case {
        const char* what;
        MsgResult answer;
        // Makes the save fail by pointing the document into a directory that doesn't exist.
        bool saveFails;
        bool closes;
        QByteArray onDisk;
    };
    const Case cases[] = {
        {"No closes without saving", MsgResult::No, false, true, "NOTE\nold\n"},
        {"Yes saves, then closes", MsgResult::Yes, false, true, "NOTE\nnew\n"},
        {"Yes with a failed save stays open", MsgResult::Yes, true, false, "NOTE\nold\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.Clear();
        events.clear();
        // Each round writes the old text again, because the "Yes" round leaves the new one on
        // disk.
        const QString path = WriteFile("notes.txt", "NOTE\nold\n");
        auto* document = static_cast<CNoteDoc*>(docTemplate->OpenDocumentFile(path));
        ASSERT_NE(document, nullptr);
        document->m_strText = "NOTE\nnew\n";
        document->SetModifiedFlag();
        if (c.saveFails) {
            // The file name stays notes.txt, so the question reads the same in all three cases.
            // The original path is left alone and must still hold the old text.
            document->SetPathName(dir.path() + "/gone/notes.txt");
        }
        // The answer has to be set beforehand, since close() asks the question and acts on it
        // before it returns.
        prompt.Answer(c.answer);

        CChildFrame* frame = FrameOf(document);
        EXPECT_EQ(frame->close(), c.closes);

        ASSERT_EQ(prompt.Requests().size(), 1u);
        EXPECT_EQ(prompt.Requests()[0].text, "Save changes to notes.txt?");
        EXPECT_EQ(prompt.Requests()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(ReadFile(path), c.onDisk);
        EXPECT_EQ(docTemplate->DocumentCount(), c.closes ? 0 : 1);
        // The opening gives one event and a completed close the second; a close that was refused
        // adds none.
        EXPECT_EQ(events.size(), c.closes ? 2u : 1u);
        DeleteClosedWindows();
        EXPECT_EQ(area.subWindowList().size(), c.closes ? 0 : 1);
        if (!c.closes) {
            EXPECT_TRUE(document->IsModified());
            EXPECT_TRUE(frame->isVisible());
            // The user gives up on the changes.
            prompt.Answer(MsgResult::No);
            // Closing for good here lets every round end with no document alive, so the next one
            // starts from a count of 0.
            EXPECT_TRUE(frame->close());
            DeleteClosedWindows();
        }
        EXPECT_EQ(g_liveDocuments, 0);
    }
}

TEST_F(DocTemplateTest, WindowsDestroyedWithoutCloseAreForgotten) {
    ASSERT_NE(docTemplate->OpenDocumentFile(WriteFile("a.txt", "NOTE\n")), nullptr);
    CDocument* second = docTemplate->OpenDocumentFile(WriteFile("b.txt", "NOTE\n"));
    ASSERT_NE(second, nullptr);

    // Destroyed without a close, as when the MDI area goes away first.
    delete FrameOf(second);
    // No close event was sent, so the template must notice the destruction itself. From here on
    // second is dangling and is only compared.
    EXPECT_EQ(docTemplate->DocumentCount(), 1);
    EXPECT_EQ(events.back().document, second);
    EXPECT_FALSE(events.back().opened);

    // The template goes first: its windows go with it, without a question.
    docTemplate.reset();
    // The area is empty at once, without DeleteClosedWindows, so the template deletes the
    // remaining windows directly.
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(prompt.Requests().empty());
    EXPECT_EQ(g_liveDocuments, 0);
    EXPECT_EQ(g_liveViews, 0);
}

}  // namespace
