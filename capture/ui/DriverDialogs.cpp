#include "capture/ui/DriverDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "capture/VideoFormatDialog.h"
#include "capture/VideoSourceDialog.h"
#include "ui_VideoFormatDialog.h"

namespace {
QStringList ToList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& t : texts) {
        list << QString::fromStdString(t);
    }
    return list;
}
}  // namespace

bool RunVideoFormatDialog(ICaptureDriver& driver, IPrompt& prompt, QWidget* parent) {
    CVideoFormatDialog logic(driver);
    QDialog dialog(parent);
    Ui::VideoFormatDialog ui;
    ui.setupUi(&dialog);
    ui.IDC_FRAME_SIZE->addItems(ToList(logic.SizeTexts()));
    ui.IDC_FRAME_SIZE->setCurrentIndex(logic.m_nSize);
    ui.IDC_BIT_COUNT->addItems(ToList(logic.BitCountTexts()));
    ui.IDC_BIT_COUNT->setCurrentIndex(logic.m_nBitCount);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    logic.m_nSize = ui.IDC_FRAME_SIZE->currentIndex();
    logic.m_nBitCount = ui.IDC_BIT_COUNT->currentIndex();
    if (!logic.Apply()) {
        prompt.Message(logic.Error(), MsgButtons::Ok, MsgIcon::Stop);
        return false;
    }
    return true;
}

void RunVideoSourceDialog(ICaptureDriver& driver, QWidget* parent) {
    CVideoSourceDialog logic(driver);
    QDialog dialog(parent);
    dialog.setObjectName("VideoSourceDialog");
    dialog.setWindowTitle("Video Source");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* error = new QLabel(&dialog);
    error->setObjectName("IDC_SOURCE_ERROR");
    error->setWordWrap(true);
    const auto& controls = logic.Controls();
    if (controls.empty()) {
        form->addRow(new QLabel("This source has no settings.", &dialog));
    }
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const CaptureControl& c = controls[static_cast<size_t>(i)];
        const QString label = QString::fromStdString(c.name);
        // Each setting reaches the device as soon as it moves, as a camera's own dialog does.
        if (!c.choices.empty()) {
            auto* box = new QComboBox(&dialog);
            box->setObjectName(label);
            box->addItems(ToList(c.choices));
            box->setCurrentIndex(c.value);
            QObject::connect(
                box, &QComboBox::currentIndexChanged, &dialog, [&logic, error, i](int v) {
                    error->setText(logic.SetValue(i, v) ? QString()
                                                        : QString::fromStdString(logic.Error()));
                });
            form->addRow(label, box);
        } else {
            auto* slider = new QSlider(Qt::Horizontal, &dialog);
            slider->setObjectName(label);
            slider->setRange(c.min, c.max);
            slider->setValue(c.value);
            QObject::connect(slider, &QSlider::valueChanged, &dialog, [&logic, error, i](int v) {
                error->setText(logic.SetValue(i, v) ? QString()
                                                    : QString::fromStdString(logic.Error()));
            });
            form->addRow(label, slider);
        }
    }
    layout->addWidget(error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}
