/*
 * Tests how still images are opened, shown, saved and closed as MDI documents. The fixture builds
 * a real document template over a temporary folder and an MDI area, while recorders stand in for
 * the host services and the message boxes. A test usually writes a small image to disk, opens it
 * through the template, queues the answers that the Save As dialog and the boxes will give, then
 * checks the files, titles, flags and recorded calls. Answers must be queued before the action
 * that uses them, since the recorders reply at once.
 */
#include <sys/stat.h>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <deque>
#include <fstream>

#include "framework/ui/DocTemplate.h"
#include "imaging/DibBMP.h"
#include "imaging/DibCodec.h"
#include "imaging/DitherQuantizer.h"
#include "imaging/qt/DibImage.h"
#include "resources/ResourceIds.h"
#include "shell/ui/PhotoView.h"
#include "shell/ui/StillImageHost.h"
#include "shell/ui/TessivoDoc.h"
#include "tests/support/PromptRecorder.h"

namespace {

// Stands in for the shell around the document: it keeps what it is told and replays scripted Save
// As choices. The remaining calls give fixed replies.
class CHostRecorder : public IStillImageHost {
public:
    void WriteLog(const std::string& text) override { log.push_back(text); }
    void RunProgressAnimation(const std::string& text) override { animations.push_back(text); }
    std::optional<SaveAsChoice> ChooseSaveAsPath(int initialFilter) override {
        offeredFilters.push_back(initialFilter);
        // An empty queue acts as a cancelled dialog, so a test that queues nothing gets a cancel
        // every time. A queued nullopt cancels just one dialog.
        if (choices.empty()) {
            return std::nullopt;
        }
        auto choice = choices.front();
        choices.pop_front();
        return choice;
    }
    // Handed out by reference, so a filter stored through it is still there for the next Save As.
    int& LastSaveAsFilter() override { return lastFilter; }
    bool AddCaptionTimeStamp(CDibBMP&) override { return false; }
    bool CanSendDisplayedImage() override { return true; }
    void SendDisplayedImage(CTessivoDoc&) override {}

    std::vector<std::string> log;
    std::vector<std::string> animations;
    std::deque<std::optional<SaveAsChoice>> choices;
    std::vector<int> offeredFilters;
    int lastFilter = 0;
};

// Colours of the fixed palette only, so that a GIF keeps every pixel as it was.
QImage PaletteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    const uint8_t* palette = CDitherQuantizer::Palette();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The factors 7 and 13 make neighbours differ in both directions, so a shifted or
            // flipped image does not compare equal. Each palette entry takes three bytes: pixel
            // (19, 9) uses entry 133 + 117 = 250, and (36, 22) wraps from 538 to entry 26.
            const uint8_t* c = palette + 3 * ((x * 7 + y * 13) % 256);
            image.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    }
    return image;
}

class StillImageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_area.resize(800, 600);
        m_area.show();
        // The factories capture this and hand the same host and prompt to each document, so one
        // recorder sees the calls of all documents in a test. The cast in the view factory holds
        // because this template creates nothing but CTessivoDoc.
        m_pTemplate = std::make_unique<CDocTemplate>(
            ids::IDR_TESSIVOTYPE,
            [this] { return std::make_unique<CTessivoDoc>(m_host, m_prompt); },
            [this](CDocument& doc) {
                return std::make_unique<CPhotoView>(static_cast<CTessivoDoc&>(doc), m_host);
            },
            &m_area, m_prompt);
    }

    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // An image file opened as a document.
    CTessivoDoc& Open(const QImage& image, const std::string& name = "start.bmp") {
        CDibBMP dib;
        // The image goes through a real file, so each test also runs the normal loading path. The
        // reference returned belongs to a document that the template opened; it must not be used
        // once its window has closed.
        EXPECT_TRUE(FromQImage(dib, image));
        EXPECT_TRUE(dib.Save(Path(name)));
        auto* doc = static_cast<CTessivoDoc*>(
            m_pTemplate->OpenDocumentFile(QString::fromStdString(Path(name))));
        EXPECT_NE(doc, nullptr);
        return *doc;
    }

    static QImage ReadBack(const std::string& path, int* fileType = nullptr) {
        CDibBMP dib;
        EXPECT_TRUE(dib.Load(path)) << path;
        if (fileType != nullptr) {
            *fileType = dib.m_nFileType;
        }
        // One common pixel format, so that comparing images compares colours and not the way a
        // codec happened to store them.
        return ToQImage(dib).convertToFormat(QImage::Format_RGB888);
    }

    QTemporaryDir m_dir;
    QMdiArea m_area;
    CHostRecorder m_host;
    CPromptRecorder m_prompt;
    // Declared last and so destroyed first, while the area, host and prompt that it refers to
    // still exist.
    std::unique_ptr<CDocTemplate> m_pTemplate;
};

TEST_F(StillImageTest, SaveAsWritesEachFormatThatReadsBackEqual) {
    const QImage original = PaletteImage(37, 23);
    CTessivoDoc& doc = Open(original);
    const struct {
        int filter;
        const char* name;
        int type;
        bool exact;
    } cases[] = {{0, "a.jpg", kDibFileJpg, false},
                 {1, "b.bmp", kDibFileBmp, true},
                 {2, "c.gif", kDibFileGif, true},
                 {3, "d.png", kDibFilePng, true}};
    for (const auto& c : cases) {
        m_host.choices.push_back(SaveAsChoice{Path(c.name), c.filter});
        // Set anew in each round, so that the check after the save proves that this save cleared
        // it.
        doc.SetModifiedFlag(true);
        ASSERT_TRUE(doc.SaveImageAs()) << c.name;
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.GetTitle().toStdString(), c.name);
        EXPECT_EQ(doc.GetPathName().toStdString(), Path(c.name));
        int type = 0;
        const QImage back = ReadBack(Path(c.name), &type);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(back.size(), original.size());
        // JPEG is lossy, so for it just the type and the size are compared. The other three must
        // return each pixel; GIF can because the image uses palette colours alone.
        if (c.exact) {
            EXPECT_EQ(back, original.convertToFormat(QImage::Format_RGB888)) << c.name;
        }
    }
    EXPECT_EQ(m_host.log.back(), "Done saving the image to a file.");
    EXPECT_EQ(m_host.animations.back(), "Saving d.png");
    // Each Save As offered the filter chosen in the one before.
    EXPECT_EQ(m_host.offeredFilters, (std::vector<int>{0, 0, 1, 2}));
}

TEST_F(StillImageTest, TheFilterDecidesTheFormatAndOnlyANameWithoutADotGetsItsExtension) {
    CTessivoDoc& doc = Open(PaletteImage(8, 8));
    // Name and filter disagree on purpose: the name says BMP, filter 3 says PNG.
    m_host.choices.push_back(SaveAsChoice{Path("png-inside.bmp"), 3});
    ASSERT_TRUE(doc.SaveImageAs());
    std::ifstream in(Path("png-inside.bmp"), std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file starts with one non-letter byte followed by the letters PNG, so the comparison
    // skips the first byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // Only the file's own name counts: a dot in a folder or a hidden file's leading one is no
    // extension.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("j.doe"));
    const std::pair<const char*, const char*> names[] = {
        {"plain", "plain.png"}, {"j.doe/plain", "j.doe/plain.png"}, {".hidden", ".hidden.png"}};
    // The same document is saved three times in a row, so its title at the end is that of the last
    // file written, with the added extension.
    for (const auto& [typed, written] : names) {
        m_host.choices.push_back(SaveAsChoice{Path(typed), 3});
        ASSERT_TRUE(doc.SaveImageAs()) << typed;
        EXPECT_TRUE(QFile::exists(QString::fromStdString(Path(written)))) << typed;
    }
    EXPECT_EQ(doc.GetTitle(), ".hidden.png");
}

TEST_F(StillImageTest, SaveKeepsTheFormatOfItsNameAndRefusesAMixedCaseOne) {
    // The type comes from the last three letters, bmp; the Jpg in the middle of the name plays no
    // part.
    CTessivoDoc& doc = Open(PaletteImage(8, 8), "pic.Jpg.bmp");
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.OnFileSave());
    // A plain save announces no file name, unlike Save As, which shows "Saving d.png" and the
    // like.
    EXPECT_EQ(m_host.animations.back(), "Saving...");

    CTessivoDoc& mixed = Open(PaletteImage(8, 8), "x.bmp");
    const std::string mixedPath = Path("x.Jpg");
    // Changes the document's path alone and writes nothing, so a file found there later could come
    // only from the save.
    mixed.SetPathName(QString::fromStdString(mixedPath));
    mixed.SetModifiedFlag(true);
    EXPECT_FALSE(mixed.OnFileSave());
    // The list holds one text, which also proves that the successful save before it showed no box.
    EXPECT_EQ(m_prompt.Texts(), (std::vector<std::string>{CTessivoDoc::kSaveFailedText}));
    // A refused save must leave the document modified, or closing it would drop the changes
    // without a question.
    EXPECT_TRUE(mixed.IsModified());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(mixedPath)));
}

TEST_F(StillImageTest, ASnapshotIsUntitledUntilSavedAndClosingAfterYesKeepsTheWindow) {
    CTessivoDoc& doc = Open(PaletteImage(8, 8), "Cam1.DIB.bmp");
    doc.MarkAsSnapshot("Untitled2");
    // The list is in creation order, so the last entry is the window just opened.
    QMdiSubWindow* frame = m_area.subWindowList().back();
    EXPECT_EQ(frame->windowTitle(), "Untitled2");

    m_prompt.Answer(MsgResult::Yes);
    m_host.choices.push_back(SaveAsChoice{Path("kept.png"), 3});
    // Yes leads to Save As, which takes the queued choice and writes the file. The window still
    // stays open: close() reports false although the save succeeded.
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(m_prompt.Requests().size(), 1u);
    EXPECT_EQ(m_prompt.Requests()[0].text, "Save changes to Untitled2?");
    EXPECT_EQ(m_prompt.Requests()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("kept.png"))));
    EXPECT_EQ(doc.m_bHasFile, 1);
    EXPECT_EQ(doc.m_bUnsavedSnap, 0);

    // The image now has a file and no unsaved changes, so the second close goes through and the
    // count of boxes stays at one.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(m_prompt.Requests().size(), 1u);
}

TEST_F(StillImageTest, CancellingSaveAsWhileSendingAsksUntilTheUserGivesUp) {
    CTessivoDoc& doc = Open(PaletteImage(8, 8));
    m_prompt.Answer(MsgResult::No);
    m_prompt.Answer(MsgResult::Yes);
    // No choice is queued, so each dialog is cancelled. The first cancel asks and gets No, which
    // brings the dialog back; the second asks and gets Yes, which ends the call with false. That
    // makes two dialogs and two questions.
    EXPECT_FALSE(doc.SaveImageAs(true));
    EXPECT_EQ(m_prompt.Texts(), (std::vector<std::string>{CTessivoDoc::kCancelSendingText,
                                                          CTessivoDoc::kCancelSendingText}));
    EXPECT_EQ(m_host.offeredFilters.size(), 2u);
}

TEST_F(StillImageTest, DoubleClicksZoomInAndBackAndLevelTwoDrawsAtFourTimesTheSize) {
    const QImage original = PaletteImage(20, 10);
    CTessivoDoc& doc = Open(original);
    CPhotoView* view = doc.GetView();
    ASSERT_NE(view, nullptr);
    QWidget* canvas = view->ScrollArea()->widget();
    // Past the largest size back to 100 %; with Shift out again.
    const std::pair<Qt::KeyboardModifiers, int> clicks[] = {
        {{}, 1}, {{}, 2}, {{}, 0}, {{}, 1}, {Qt::ShiftModifier, 0}, {{}, 1}, {{}, 2}};
    for (const auto& [modifiers, expected] : clicks) {
        // The point (2, 2) lies inside the image at each size visited here, the smallest being 20
        // by 10, so each click counts as one on the image.
        QTest::mouseDClick(canvas, Qt::LeftButton, modifiers, QPoint(2, 2));
        EXPECT_EQ(view->GetZoom(), expected);
    }
    EXPECT_EQ(view->ImageRect(), QRect(0, 0, 80, 40));
    EXPECT_EQ(canvas->size(), QSize(80, 40));
    const QImage drawn = canvas->grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(19, 9), QPoint(7, 3)}) {
        // Each image pixel fills a 4 by 4 block at this level, and the sample is taken within the
        // block. For (19, 9) the block spans 76 to 79 by 36 to 39, and the point read is (78, 37).
        EXPECT_EQ(drawn.pixel(p.x() * 4 + 2, p.y() * 4 + 1), original.pixel(p)) << p.x();
    }
    view->SetZoom(-2);
    // Level -2 shows a quarter of the size, rounded down: 20 / 4 = 5 and 10 / 4 = 2.5, which
    // becomes 2.
    EXPECT_EQ(view->ImageRect(), QRect(0, 0, 5, 2));
    // Level 3 is outside the range and is ignored, not clamped: the view keeps -2 instead of
    // moving to 2.
    view->SetZoom(3);
    EXPECT_EQ(view->GetZoom(), -2);
    // View Actual Size goes back to 100 %.
    ASSERT_TRUE(view->OnCmdMsg(ids::ID_VIEW_ACTUAL_SIZE));
    EXPECT_EQ(view->GetZoom(), 0);
    EXPECT_EQ(view->ImageRect(), QRect(0, 0, 20, 10));
    // A double click outside the image does nothing.
    view->SetZoom(0);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(view->GetZoom(), 0);
}

TEST_F(StillImageTest, ViewActualSizeKeepsATallImageInsideTheMainWindow) {
    CTessivoDoc& small = Open(PaletteImage(60, 40), "small.bmp");
    QMdiSubWindow* smallFrame = m_area.subWindowList().back();
    small.GetView()->FitFrameToImage();
    // The reference width: a frame fitted to an image of the same 60 pixels that needs no scroll
    // bar.
    const int fitWidth = smallFrame->width();

    CTessivoDoc& tall = Open(PaletteImage(60, 2000), "tall.bmp");
    QMdiSubWindow* frame = m_area.subWindowList().back();
    // Starts the frame at the top edge, so the room below it is the full height of the viewport.
    frame->move(0, 0);
    tall.GetView()->FitFrameToImage();
    // 2000 rows cannot fit an area 600 high, so the frame ends exactly at the viewport's last row.
    EXPECT_EQ(frame->geometry().bottom(), m_area.viewport()->rect().bottom());
    const QStyle* style = tall.GetView()->style();
    // The cut-off height calls for a vertical scroll bar. The frame grows by its width plus one
    // frame border, so that the bar does not cover the image.
    EXPECT_EQ(frame->width(), fitWidth + style->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                  style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
}

TEST_F(StillImageTest, ANewWindowNeverLiesExactlyOverAnother) {
    auto* live = m_area.addSubWindow(new QWidget);
    live->resize(200, 150);
    live->show();
    // The second round runs with the first image's window still open, so placing has more than one
    // neighbour to deal with.
    for (const char* name : {"a.bmp", "b.bmp"}) {
        Open(PaletteImage(40, 30), name);
        QMdiSubWindow* opened = m_area.subWindowList().back();
        // Another window (as the live video may be) right where the new one was put.
        live->move(opened->pos());
        // The positions are compared only after pending events have run, which gives the new
        // window its chance to move away.
        QCoreApplication::processEvents();
        EXPECT_NE(opened->pos(), live->pos()) << name;
    }
}

TEST_F(StillImageTest, OnlyReadableImagesOpenAndAnyOtherFileIsReported) {
    const std::string fifo = Path("f.bmp");
    // Opening a FIFO to read waits for a writer, and none ever comes here. The loader must
    // therefore reject it by its file type, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Begins like a JPEG so that the decoder gets as far as the broken data. The space after E0
    // also ends the hex escape. The temporary stream closes the file at the end of the statement,
    // before it is opened below.
    std::ofstream(Path("damaged.jpg"), std::ios::binary) << "\xFF\xD8\xFF\xE0 not the rest";
    const std::pair<std::string, int> files[] = {{fifo, kDibErrNotRegularFile},
                                                 {Path("missing.bmp"), kDibErrOpenRead},
                                                 {Path("damaged.jpg"), kDibErrBadData}};
    for (const auto& [path, error] : files) {
        m_prompt.Clear();
        EXPECT_EQ(m_pTemplate->OpenDocumentFile(QString::fromStdString(path)), nullptr);
        // One box per file, made of the fixed text, the path and the codec's reason on a second
        // line.
        EXPECT_EQ(m_prompt.Texts(), (std::vector<std::string>{CTessivoDoc::kOpenFailedText + path +
                                                              "\n" + CDibCodec::ErrorText(error)}));
    }
    // A failed open must not leave an empty window behind.
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
}

// Needs no fixture, as the function is static and looks at the name alone. Letters must be all
// small or all capital: "a.Jpg" is unknown. "a.jpeg" ends in "peg" and "pn" is shorter than three
// letters, so both are unknown too.
TEST(StillImageNames, SaveTypesFollowTheLastThreeLettersAsWritten) {
    const std::pair<const char*, int> cases[] = {
        {"a.bmp", kDibFileBmp},      {"a.BMP", kDibFileBmp},     {"a.gif", kDibFileGif},
        {"a.GIF", kDibFileGif},      {"a.jpg", kDibFileJpg},     {"a.JPG", kDibFileJpg},
        {"a.png", kDibFilePng},      {"a.PNG", kDibFilePng},     {"a.Jpg", kDibFileUnknown},
        {"a.jpeg", kDibFileUnknown}, {"a.dib", kDibFileUnknown}, {"pn", kDibFileUnknown}};
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(CTessivoDoc::SaveTypeOf(name), type) << name;
    }
}
}  // namespace
