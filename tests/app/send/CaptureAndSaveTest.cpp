#include "app/send/CaptureAndSave.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "capture/CaptureServices.h"
#include "capture/GstCaptureDriver.h"
#include "config/Transfer.h"
#include "imaging/DibBMP.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/NoArrayMemory.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/StatusRecorder.h"

namespace {
// Knows one annotation name; marks the image's first pixel so a test can see it was drawn.
class CAnnotationsStub : public ICaptureAnnotations {
public:
    bool AnnotateCapture(const std::string& name, CDibBMP& image) override {
        m_asked.push_back(name);
        if (name != "Stamp") {
            return false;
        }
        if (image.m_bValid) {
            image.m_pBits[0] = 0x5A;
        }
        return true;
    }
    std::vector<std::string> m_asked;
};

class CTransferInUse : public ITransferInUse {
public:
    CTransfer* TransferInUse() override { return m_pTransfer; }
    CTransfer* m_pTransfer = nullptr;
};

std::vector<char> Head(const std::string& path, int bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray head = file.read(bytes);
    return {head.begin(), head.end()};
}

const std::vector<std::string> kSavedLines = {
    "Starting Image Capture",
    "Capturing",
    "Saving the image to a file.",
    "Done saving the image to a file.",
};

class CaptureAndSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_driver.DriverConnect(0)) << m_driver.LastError();
        m_transfers.m_pTransfer = &m_transfer;
    }

    std::string Base() const { return m_dir.path().toStdString(); }

    // Saves locally under the temporary folder as `file`.
    void SaveLocallyAs(const std::string& file) {
        m_transfer.m_bSaveLocally = true;
        m_transfer.m_strLocalDir = Base();
        m_transfer.m_strLocalFile = file;
    }

    QTemporaryDir m_dir;
    CGstCaptureDriver m_driver{{TestPatternDriver()}};
    CTransfer m_transfer;
    CTransferInUse m_transfers;
    CStatusRecorder m_status;
    CLogRecorder m_log;
    CPromptRecorder m_prompt;
    CAnnotationsStub m_annotations;
    CCaptureAndSave m_pipeline{{m_driver, m_transfers, m_status, m_log, m_prompt, m_annotations},
                               m_dir.path().toStdString()};
};
}  // namespace

TEST(CaptureAndSaveRulesTest, TheLastThreeLettersPickTheWriterInOneCaseOnly) {
    struct Case {
        const char* path;
        int type;
    };
    for (const Case c :
         {Case{"a.jpg", kDibFileJpg}, Case{"a.JPG", kDibFileJpg}, Case{"a.gif", kDibFileGif},
          Case{"a.GIF", kDibFileGif}, Case{"a.bmp", kDibFileBmp}, Case{"a.BMP", kDibFileBmp},
          Case{"a.png", kDibFilePng}, Case{"a.PNG", kDibFilePng}, Case{"a.Png", 0},
          Case{"a.jPG", 0}, Case{"a.JpG", 0}, Case{"a.jpeg", 0}, Case{"a.DIB", 0}, Case{"pg", 0},
          Case{"", 0}, Case{"xjpg", kDibFileJpg}}) {
        EXPECT_EQ(CCaptureAndSave::SaveTypeFor(c.path), c.type) << c.path;
    }
}

TEST(CaptureAndSaveRulesTest, LocalPathIsTheNumberedLocalFileOrTheBaseFoldersImage) {
    CTransfer t;
    t.m_strLocalDir = "/pics";
    t.m_strLocalFile = "cam.jpg";
    t.m_nLocalCounter = 3;
    t.m_nLocalMax = 9;
    EXPECT_EQ(CCaptureAndSave::LocalPath(t, "/base"), "/base/image.jpg");
    t.m_bSaveLocally = true;
    EXPECT_EQ(CCaptureAndSave::LocalPath(t, "/base"), "/pics/cam3.jpg");
    EXPECT_EQ(t.m_nLocalCounter, 3) << "the upload moves the counter on, not the capture";
}

TEST_F(CaptureAndSaveTest, WithoutALocalCopyTheBaseFoldersImageIsAJpeg) {
    ASSERT_TRUE(m_pipeline.CaptureAndSave()) << m_pipeline.LastFailure();
    const std::string path = Base() + "/image.jpg";
    EXPECT_EQ(m_pipeline.LastPath(), path);
    EXPECT_EQ(Head(path, 3), (std::vector<char>{'\xFF', '\xD8', '\xFF'}));
    CDibBMP back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.m_nWidth, 320);
    EXPECT_EQ(back.m_nHeight, 240);
    EXPECT_EQ(m_log.Lines(), kSavedLines);
    EXPECT_EQ(m_status.m_texts, (std::vector<std::string>{"Capturing", "Saving"}));
    EXPECT_TRUE(m_prompt.Texts().empty());
    EXPECT_TRUE(m_annotations.m_asked.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Base() + "/image.DIB")));
}

TEST_F(CaptureAndSaveTest, ACapitalPngNameWritesPngAndAMixedCaseNameWritesNothing) {
    SaveLocallyAs("shot.PNG");
    ASSERT_TRUE(m_pipeline.CaptureAndSave(m_transfer)) << m_pipeline.LastFailure();
    EXPECT_EQ(Head(Base() + "/shot.PNG", 4), (std::vector<char>{'\x89', 'P', 'N', 'G'}));

    SaveLocallyAs("shot.Png");
    EXPECT_FALSE(m_pipeline.CaptureAndSave(m_transfer));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Base() + "/shot.Png")));
    EXPECT_TRUE(m_prompt.Texts().empty()) << "an unknown spelling is not reported";
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"shot.PNG"});
}

TEST_F(CaptureAndSaveTest, AnAnnotationThatNoLongerExistsSavesTheFrameWithoutOne) {
    SaveLocallyAs("a.bmp");
    m_transfer.m_bAnnotate = true;
    m_transfer.m_strAnnotation = "Gone";
    ASSERT_TRUE(m_pipeline.CaptureAndSave()) << m_pipeline.LastFailure();
    EXPECT_EQ(m_annotations.m_asked, std::vector<std::string>{"Gone"});
    EXPECT_EQ(m_status.m_texts, (std::vector<std::string>{"Capturing", "Annotating", "Saving"}));
    CDibBMP back;
    ASSERT_TRUE(back.Load(Base() + "/a.bmp"));
    EXPECT_EQ(back.m_nWidth, 320);

    m_transfer.m_strAnnotation = "Stamp";
    ASSERT_TRUE(m_pipeline.CaptureAndSave());
    ASSERT_TRUE(back.Load(Base() + "/a.bmp"));
    EXPECT_EQ(back.m_pBits[0], 0x5A) << "a known annotation is drawn before saving";
}

TEST_F(CaptureAndSaveTest, AFailedGrabLogsItsLinesShowsTheBoxAndWritesNothing) {
    SaveLocallyAs("a.jpg");
    ASSERT_TRUE(m_pipeline.CaptureAndSave());  // an older frame exists
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Base() + "/a.jpg")));
    const size_t before = m_log.Lines().size();
    m_driver.DriverDisconnect();

    EXPECT_FALSE(m_pipeline.CaptureAndSave());
    EXPECT_EQ(m_pipeline.LastFailure(), "No capture driver is connected.");
    const std::vector<std::string> lines = m_log.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
              (std::vector<std::string>{
                  "Starting Image Capture",
                  "Capturing",
                  "Did not capture image -problem with the capture device",
                  "Did not save image as DIB -problem with the capture device",
                  "Saving the image to a file.",
                  "Done saving the image to a file.",
              }));
    EXPECT_EQ(m_prompt.Texts(),
              std::vector<std::string>{
                  "The capture device did not save the image\nThis image will not be sent"});
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CaptureAndSaveTest, WithoutATransferTheBoxIsShownAndNothingCaptured) {
    m_transfers.m_pTransfer = nullptr;
    EXPECT_FALSE(m_pipeline.CaptureAndSave());
    EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{
                                    "The current active schedule does not have a valid transfer."});
    EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"Starting Image Capture"});
    EXPECT_TRUE(m_status.m_texts.empty());
    EXPECT_TRUE(m_pipeline.LastPath().empty());
}

TEST_F(CaptureAndSaveTest, AGifThatCannotBeQuantizedShowsTheQuantizersBoxAndWritesNothing) {
    SaveLocallyAs("q.gif");
    bool saved = true;
    {
        CNoArrayMemory noMemory;
        saved = m_pipeline.CaptureAndSave();
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(m_prompt.Requests().size(), 1u);
    EXPECT_EQ(m_prompt.Requests()[0].text, "Error quantizing image.");
    EXPECT_EQ(m_prompt.Requests()[0].caption, "User Advisory");
    EXPECT_EQ(m_prompt.Requests()[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(m_prompt.Requests()[0].icon, MsgIcon::None);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("q.gif")));
    EXPECT_EQ(m_log.Lines(), kSavedLines);
}

TEST_F(CaptureAndSaveTest, APathLongerThanTheOldBufferIsWritten) {
    std::string folder = Base();
    while (folder.size() < 400) {
        folder += "/" + std::string(60, 'd');
    }
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    m_transfer.m_bSaveLocally = true;
    m_transfer.m_strLocalDir = folder;
    m_transfer.m_strLocalFile = "frame.gif";
    ASSERT_TRUE(m_pipeline.CaptureAndSave()) << m_pipeline.LastFailure();
    EXPECT_EQ(Head(folder + "/frame.gif", 6), (std::vector<char>{'G', 'I', 'F', '8', '9', 'a'}));
}
