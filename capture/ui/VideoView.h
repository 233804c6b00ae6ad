#pragma once
// Paints one frame of the driver at its own size: a QImage laid over the frame's rows, which a
// DIB keeps bottom-up, drawn mirrored so that no pixel is copied. Without a signal the last
// frame stays, dimmed, with a line that says so.
#include <QWidget>
#include <memory>

#include "capture/CapturedFrame.h"

class QImage;

// The frame's pixels as a QImage over its block (no copy); null for a format Qt cannot show.
// The image is upside down: row 0 is the bottom row of the picture.
QImage FrameRowsImage(const CapturedFrame& frame);

class CVideoView : public QWidget {
    Q_OBJECT
public:
    explicit CVideoView(QWidget* parent = nullptr);

    void SetFrame(std::shared_ptr<const CapturedFrame> frame);
    const std::shared_ptr<const CapturedFrame>& Frame() const { return m_pFrame; }
    void SetSignalLost(bool lost);
    bool SignalLost() const { return m_bSignalLost; }
    // A line saying what the device is busy with; empty for none.
    void SetActivity(const QString& text);
    const QString& Activity() const { return m_strActivity; }

    static const char* const kNoSignalText;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const CapturedFrame> m_pFrame;
    bool m_bSignalLost = false;
    QString m_strActivity;
};
