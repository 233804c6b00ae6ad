/*
 * Two modal dialogs that work on a capture device through queued requests. In both, a first
 * request builds the dialog's logic object from the driver, and its reply builds the widgets from
 * that object and runs the dialog. The format dialog sends one more request after OK, while the
 * source dialog sends one per changed value. A shared state block carries the logic object and the
 * results between the two halves of a request, so it must be captured by value wherever it is
 * used.
 */
#include "capture/ui/DriverDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "capture/VideoFormatDialog.h"
#include "capture/VideoSourceDialog.h"
#include "ui_VideoFormatDialog.h"

namespace {
// Order is kept, so an index in the filled box is also the index in the vector; the dialogs rely
// on this when they pass indexes back.
QStringList ToList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& t : texts) {
        list << QString::fromStdString(t);
    }
    return list;
}
}  // namespace

void RunVideoFormatDialog(IDeviceRequests& device, IPrompt& prompt, QWidget* parent,
                          std::function<void()> done) {
    struct State {
        // Empty until the first request has run, because the logic object needs a driver to be
        // built from.
        std::optional<CVideoFormatDialog> logic;
        bool applied = false;
    };
    auto state = std::make_shared<State>();
    const QPointer<QWidget> owner(parent);
    // A null QPointer alone can't tell a parent that was destroyed from one that was not given.
    // With no parent the dialog still opens; with a destroyed one it doesn't.
    const bool hasOwner = parent != nullptr;
    device.Request([state](ICaptureDriver& driver) { state->logic.emplace(driver); },
                   [state, owner, hasOwner, &device, &prompt, done] {
                       if (hasOwner && owner == nullptr) {
                           return;
                       }
                       CVideoFormatDialog& logic = *state->logic;
                       QDialog dialog(owner);
                       Ui::VideoFormatDialog ui;
                       ui.setupUi(&dialog);
                       ui.IDC_FRAME_SIZE->addItems(ToList(logic.SizeTexts()));
                       ui.IDC_FRAME_SIZE->setCurrentIndex(logic.m_nSize);
                       ui.IDC_BIT_COUNT->addItems(ToList(logic.BitCountTexts()));
                       ui.IDC_BIT_COUNT->setCurrentIndex(logic.m_nBitCount);
                       if (dialog.exec() != QDialog::Accepted) {
                           done();
                           return;
                       }
                       // Copied after OK, so cancelling leaves the logic object's choice as it was
                       // read.
                       logic.m_nSize = ui.IDC_FRAME_SIZE->currentIndex();
                       logic.m_nBitCount = ui.IDC_BIT_COUNT->currentIndex();
                       // The lambdas hold the state and not the local reference or the widgets,
                       // which are gone once this reply returns.
                       device.Request(
                           [state](ICaptureDriver&) { state->applied = state->logic->Apply(); },
                           [state, &prompt, done] {
                               if (!state->applied) {
                                   prompt.Message(state->logic->Error(), MsgButtons::Ok,
                                                  MsgIcon::Stop);
                               }
                               // Runs after a refusal as well as a success, and after the message
                               // call has returned.
                               done();
                           });
                   });
}

void RunVideoSourceDialog(IDeviceRequests& device, QWidget* parent) {
    // Shared with the requests still on their way when the dialog closes.
    struct State {
        std::optional<CVideoSourceDialog> logic;
        bool ok = true;
        std::string error;
    };
    auto state = std::make_shared<State>();
    const QPointer<QWidget> owner(parent);
    const bool hasOwner = parent != nullptr;
    device.Request(
        [state](ICaptureDriver& driver) { state->logic.emplace(driver); },
        [state, owner, hasOwner, &device] {
            if (hasOwner && owner == nullptr) {
                return;
            }
            QDialog dialog(owner);
            dialog.setObjectName("VideoSourceDialog");
            dialog.setWindowTitle("Video Source");
            auto* layout = new QVBoxLayout(&dialog);
            auto* form = new QFormLayout;
            layout->addLayout(form);
            auto* error = new QLabel(&dialog);
            error->setObjectName("IDC_SOURCE_ERROR");
            error->setWordWrap(true);
            // A reply may arrive after the dialog has closed and taken its label with it; the
            // pointer is then null and the text is dropped.
            const QPointer<QLabel> errorLabel(error);
            // Each setting reaches the device as soon as it moves, as a camera's own dialog does.
            const auto set = [state, errorLabel, &device](int control, int value) {
                device.Request(
                    [state, control, value](ICaptureDriver&) {
                        state->ok = state->logic->SetValue(control, value);
                        state->error = state->logic->Error();
                    },
                    [state, errorLabel] {
                        if (errorLabel != nullptr) {
                            // A success clears the text that an earlier refusal left behind.
                            errorLabel->setText(state->ok ? QString()
                                                          : QString::fromStdString(state->error));
                        }
                    });
            };
            const std::vector<CaptureControl> controls = state->logic->Controls();
            if (controls.empty()) {
                form->addRow(new QLabel("This source has no settings.", &dialog));
            }
            // The position in this list is the control number handed to SetValue, so the loop must
            // keep the order of Controls().
            for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
                const CaptureControl& c = controls[static_cast<size_t>(i)];
                const QString label = QString::fromStdString(c.name);
                if (!c.choices.empty()) {
                    auto* box = new QComboBox(&dialog);
                    box->setObjectName(label);
                    box->addItems(ToList(c.choices));
                    // Set before the signal is connected, so that showing the current value sends
                    // no request. What is sent later is the index of the choice: picking the third
                    // entry sends 2.
                    box->setCurrentIndex(c.value);
                    QObject::connect(box, &QComboBox::currentIndexChanged, &dialog,
                                     [set, i](int v) { set(i, v); });
                    form->addRow(label, box);
                } else {
                    auto* slider = new QSlider(Qt::Horizontal, &dialog);
                    slider->setObjectName(label);
                    // The range comes before the value, since a slider clamps to its present
                    // range: with Qt's default of 0 to 99, a value of 150 set first would become
                    // 99.
                    slider->setRange(c.min, c.max);
                    slider->setValue(c.value);
                    QObject::connect(slider, &QSlider::valueChanged, &dialog,
                                     [set, i](int v) { set(i, v); });
                    form->addRow(label, slider);
                }
            }
            layout->addWidget(error);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
            // The Close button has the reject role, so it arrives as rejected. Closing undoes
            // nothing: the changes were sent as they were made, which is why the result of exec is
            // not looked at.
            QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
            layout->addWidget(buttons);
            dialog.exec();
        });
}
