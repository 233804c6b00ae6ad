/*
 * Drives the annotation dialog through its controls, found by id, and checks the values shown, the
 * file written, the prompts and the preview picture. A test prepares the stored annotations, the
 * host's setting or the services, then calls Dialog() and works the controls; the services answer
 * in place of the font picker, the file picker, the clock and the live video. The last test checks
 * the font and colour conversions alone, without a dialog.
 */
#include "annotation/ui/AnnotationDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "annotation/CurrentFrame.h"
#include "annotation/ui/FontChoice.h"
#include "imaging/DibBMP.h"
#include "imaging/qt/DibImage.h"
#include "tests/annotation/AnnotationEntryFixture.h"
#include "tests/support/DialogControls.h"

using namespace AnnotationCtl;

namespace {
// A live video whose frames are all one colour.
class CSolidFrames : public ICurrentFrame {
public:
    // The 200 x 100 size differs from the 640 x 480 sample picture, so a test can tell which of
    // them the preview used.
    bool GetCurrentFrame(CDibBMP& frame) override {
        QImage image(200, 100, QImage::Format_RGB888);
        image.fill(QColor(0, 0, 255));
        return FromQImage(frame, image);
    }
};

struct AnnotationDlgTest : ::testing::Test, AnnotationEntryFixture {
    // The bases are built before the members, so the fixture's state is ready when MakeEntry()
    // runs here.
    std::unique_ptr<CAnnotationEntry> entry = MakeEntry();
    LOGFONT chosenFont = SystemFont();
    uint32_t chosenColor = 0x000000FF;  // red
    // The lambdas read chosenFont and chosenColor when called, so a test may change them after the
    // dialog is open, as long as it does so before clicking kSelectFont. Returning true means that
    // a font was chosen.
    CAnnotationDlg::Services services{
        nullptr,
        [this](LOGFONT& font, uint32_t& color) {
            font = chosenFont;
            color = chosenColor;
            return true;
        },
        [] { return std::optional<std::string>("/opt/cam/logo.ico"); },
        [] { return std::time_t{889'000'000}; }};

    std::unique_ptr<CAnnotationDlg> Dialog() {
        auto dialog = std::make_unique<CAnnotationDlg>(*entry, services);
        // show() returns at once where exec() would wait for the user, so the test can go on
        // clicking.
        dialog->show();
        return dialog;
    }
    static bool Checked(const QWidget& dialog, int id) {
        return Control<QRadioButton>(dialog, id)->isChecked();
    }

    static int CountPixels(const QImage& image, QRgb colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Only exact matches count, which leaves out smoothed glyph edges.
                count += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
};
}  // namespace

TEST_F(AnnotationDlgTest, OpensWithTheCurrentAnnotationsValuesInItsControls) {
    AddStored(Sample("Alpha"));
    AddStored(Sample("Roof"));
    // The setting differs from the stored name in case and still finds it.
    host.currentAnnotationSetting = "roof";
    auto dialog = Dialog();
    auto* name = Control<QComboBox>(*dialog, kName);
    EXPECT_EQ(name->currentText(), "Roof");
    EXPECT_EQ(name->count(), 2);
    EXPECT_EQ(Control<QLineEdit>(*dialog, kCaption)->text(), "Roof camera");
    EXPECT_TRUE(Checked(*dialog, kCaptionBottom));
    EXPECT_TRUE(Checked(*dialog, kCaptionRight));
    EXPECT_TRUE(Checked(*dialog, kStampTop));
    EXPECT_TRUE(Checked(*dialog, kStampCentre));
    auto* format = Control<QComboBox>(*dialog, kStampFormat);
    // Thirteen entries: No time stamp at index 0, then the twelve formats, so the index is the
    // format number.
    EXPECT_EQ(format->count(), 13);
    EXPECT_EQ(format->itemText(0), "No time stamp");
    EXPECT_EQ(format->currentIndex(), 9);
    EXPECT_EQ(Control<QLineEdit>(*dialog, kLogo)->text(), "/tmp/logo.bmp");
    EXPECT_EQ(dialog->windowTitle(), "Annotation");

    // Picking the other name shows it; New empties the caption and puts it top left.
    Control<QLineEdit>(*dialog, kCaption)->setText("edited");
    // QComboBox emits activated only for a user's choice, not for a change made in code, so the
    // test emits it. Both samples have the same caption; what shows is that the edit is dropped.
    emit name->activated(0);
    EXPECT_EQ(name->currentText(), "Alpha");
    EXPECT_EQ(Control<QLineEdit>(*dialog, kCaption)->text(), "Roof camera");
    Click(*dialog, kNew);
    EXPECT_EQ(name->currentText(), "Untitled");
    EXPECT_EQ(Control<QLineEdit>(*dialog, kCaption)->text(), "");
    EXPECT_TRUE(Checked(*dialog, kCaptionTop));
    EXPECT_TRUE(Checked(*dialog, kCaptionLeft));
    // New leaves the stamp's place as it was.
    EXPECT_TRUE(Checked(*dialog, kStampCentre));
}

TEST_F(AnnotationDlgTest, OkWritesTheFileTheStoreWritesForTheSameRecord) {
    auto dialog = Dialog();
    Control<QComboBox>(*dialog, kName)->setEditText("Gate");
    Control<QLineEdit>(*dialog, kCaption)->setText("Gate camera");
    Control<QRadioButton>(*dialog, kCaptionMiddle)->setChecked(true);
    Control<QRadioButton>(*dialog, kStampRight)->setChecked(true);
    Control<QComboBox>(*dialog, kStampFormat)->setCurrentIndex(7);
    chosenFont.lfFaceName = "Liberation Serif";
    chosenFont.lfHeight = -24;
    chosenFont.lfCharSet = 238;
    Click(*dialog, kSelectFont);
    Click(*dialog, kBrowse);
    Click(*dialog, kOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.Texts().empty());

    // Sets just the fields changed above; the others must equal CAnnotation's defaults, as the
    // files are compared byte for byte.
    CAnnotation expected;
    expected.m_strName = "Gate";
    expected.m_strCaption = "Gate camera";
    expected.m_nCaptionV = 1;
    expected.m_nStampH = 2;
    expected.m_nStampFormat = 7;
    expected.m_font = chosenFont;
    expected.m_crText = 0x000000FF;
    expected.m_strLogo = "/opt/cam/logo.ico";
    EXPECT_EQ(ReadBytes(AnnPath("Gate")), StoredBytes(expected));
    EXPECT_EQ(host.currentAnnotationSetting, "Gate");
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(current, annotations[0].get());
}

TEST_F(AnnotationDlgTest, AFailedCheckKeepsTheDialogOpenAndCancelSavesNothing) {
    AddStored(Sample("Roof"));
    host.currentAnnotationSetting = "Roof";
    const std::string before = ReadBytes(AnnPath("Roof"));
    auto dialog = Dialog();
    // The ending is compared with its case, so .BMP is refused although .bmp is accepted.
    Control<QLineEdit>(*dialog, kLogo)->setText("/tmp/logo.BMP");
    Click(*dialog, kOk);
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{
                  "Please use a \".bmp\", \".ico\" or \".png\" filetype for the Logo filename"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), FindControl(*dialog, kLogo));
    Click(*dialog, kCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(AnnPath("Roof")), before);
    EXPECT_EQ(annotations[0]->m_strLogo, "/tmp/logo.bmp");
}

TEST_F(AnnotationDlgTest, ThePreviewDrawsTheAnnotationAsItIsEdited) {
    auto dialog = Dialog();
    const QRgb red = qRgb(255, 0, 0);
    chosenFont.lfHeight = -30;
    Click(*dialog, kSelectFont);                                // red text
    // This also shows that the sample picture has no pure red of its own, so red counted later is
    // text.
    EXPECT_EQ(CountPixels(dialog->PreviewImage(), red), 0);     // nothing to draw yet
    EXPECT_EQ(dialog->PreviewImage().size(), QSize(640, 480));  // the sample picture

    Control<QLineEdit>(*dialog, kCaption)->setText("HHHH");
    const QImage top = dialog->PreviewImage();
    const int drawn = CountPixels(top, red);
    EXPECT_GT(drawn, 50);
    EXPECT_EQ(CountPixels(top.copy(0, 240, 640, 240), red), 0);  // top left, where it was put

    Control<QRadioButton>(*dialog, kCaptionBottom)->setChecked(true);
    EXPECT_EQ(CountPixels(dialog->PreviewImage().copy(0, 0, 640, 240), red), 0);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(AnnotationDlgTest, ThePreviewUsesTheLiveVideosFrame) {
    CSolidFrames frames;
    services.currentFrame = &frames;
    auto dialog = Dialog();
    const QImage preview = dialog->PreviewImage();
    EXPECT_EQ(preview.size(), QSize(200, 100));
    EXPECT_EQ(preview.pixel(100, 50), qRgb(0, 0, 255));
}

TEST(FontChoiceTest, AnUnchangedFontKeepsEveryFieldAndChangesAreTakenFieldByField) {
    LOGFONT before;
    before.lfFaceName = "Liberation Serif";
    before.lfHeight = 22;  // a cell height: the dialog's points cannot say it exactly
    before.lfWidth = 7;
    before.lfEscapement = 900;
    before.lfWeight = 400;
    before.lfCharSet = 204;
    before.lfQuality = 5;
    before.lfPitchAndFamily = 18;
    // Nothing was changed in the dialog's font, so the height stays 22 rather than being rounded
    // through points.
    EXPECT_EQ(LogFontOf(DialogFontOf(before), before), before);

    QFont chosen = DialogFontOf(before);
    chosen.setFamily("Liberation Mono");
    chosen.setPointSizeF(18);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    // What the chosen font did not change, such as the character set and the escapement, comes
    // from before.
    const LOGFONT after = LogFontOf(chosen, before);
    EXPECT_EQ(after.lfFaceName, "Liberation Mono");
    EXPECT_EQ(after.lfHeight, -24);  // 18 points at 96 pixels to the inch
    EXPECT_EQ(after.lfWeight, 700);
    EXPECT_EQ(after.lfItalic, 1);
    EXPECT_EQ(after.lfUnderline, 1);
    EXPECT_EQ(after.lfStrikeOut, 1);
    EXPECT_EQ(after.lfCharSet, 204);
    EXPECT_EQ(after.lfWidth, 7);
    EXPECT_EQ(after.lfEscapement, 900);
    EXPECT_EQ(after.lfPitchAndFamily, 18);

    // A character height in pixels goes to the dialog as points and comes back the same.
    LOGFONT pixels = SystemFont();
    pixels.lfHeight = -16;
    // 16 pixels x 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(DialogFontOf(pixels).pointSizeF(), 12.0);
    QFont same = DialogFontOf(pixels);
    // With one field changed the font no longer equals the one offered, yet the height must still
    // come back as -16.
    same.setItalic(true);
    EXPECT_EQ(LogFontOf(same, pixels).lfHeight, -16);

    // The value holds blue, green and red from high to low: 0x12, 0x34, 0x56. Three different
    // bytes show a swap of channels that a grey would hide.
    EXPECT_EQ(ColorRefOf(ColorOf(0x00123456)), 0x00123456u);
    EXPECT_EQ(ColorOf(0x000000FF), QColor(255, 0, 0));
}
