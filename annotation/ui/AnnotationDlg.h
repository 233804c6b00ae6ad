#pragma once
// The Annotation dialog: the widgets of AnnotationDlg.ui bound to CAnnotationEntry, and a preview
// that draws the annotation, as it is being edited, on the live video's frame or a sample.
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "annotation/LogFont.h"

class CAnnotationEntry;
class ICurrentFrame;

namespace Ui {
class AnnotationDlg;
}

class CAnnotationDlg : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The preview's picture; none: a sample picture.
        ICurrentFrame* currentFrame = nullptr;
        // The font and colour dialogs, starting from the working font and colour; false when
        // cancelled. None: Qt's font dialog, then its colour dialog.
        std::function<bool(LOGFONT& font, uint32_t& color)> chooseFont;
        // The logo file dialog; none when cancelled. None: Qt's file dialog.
        std::function<std::optional<std::string>()> chooseLogo;
        // What time the time-stamp list and the preview show. None: the clock.
        std::function<std::time_t()> now;
    };

    // Opens the logic on the annotation the "Current Annotation" setting names.
    CAnnotationDlg(CAnnotationEntry& entry, Services services, QWidget* parent = nullptr);
    ~CAnnotationDlg() override;

    // The preview as last drawn.
    QImage PreviewImage() const;

private:
    void Connect();
    void ReadControls();
    void ShowForm();
    // Reads the controls, runs the step of the logic, shows its form and its focus.
    void Step(void (CAnnotationEntry::*step)());
    void OnOk();
    void OnSelectFont();
    void OnBrowse();
    void UpdatePreview();
    std::time_t Now() const;

    CAnnotationEntry& m_entry;
    Services m_services;
    std::unique_ptr<Ui::AnnotationDlg> m_pUi;
    bool m_bShowing = false;
    QTimer m_previewTimer;
    QImage m_preview;
};
