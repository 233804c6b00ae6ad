#pragma once
// Paints one preview frame of the driver at its own size: a QImage laid over the frame's 32-bit
// top-down rows, the layout the screen draws fastest, so no pixel is copied or turned. Without a
// signal the last frame stays, dimmed, with a line that says so.
#include <QWidget>
#include <memory>

#include "capture/PreviewFrame.h"

class QImage;

// The frame's pixels as a QImage over its buffer (no copy); null for no frame.
QImage PreviewImage(const CPreviewFrame& frame);

class CVideoView : public QWidget {
    Q_OBJECT
public:
    explicit CVideoView(QWidget* parent = nullptr);

    // Holds the frame until the next one supersedes it.
    void SetFrame(PreviewFrameRef frame);
    const PreviewFrameRef& Frame() const { return m_pFrame; }
    void SetSignalLost(bool lost);
    bool SignalLost() const { return m_bSignalLost; }
    // A line saying what the device is busy with; empty for none.
    void SetActivity(const QString& text);
    const QString& Activity() const { return m_strActivity; }

    static const char* const kNoSignalText;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewFrameRef m_pFrame;
    bool m_bSignalLost = false;
    QString m_strActivity;
};
