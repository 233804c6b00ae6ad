#include "capture/ui/VideoView.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

const char* const CVideoView::kNoSignalText = "No video signal: waiting for the camera";

QImage FrameRowsImage(const CapturedFrame& frame) {
    if (frame.Empty()) {
        return {};
    }
    const auto& h = frame.format.header;
    const int width = h.width;
    const int height = h.height < 0 ? -h.height : h.height;
    const int stride = ((width * h.bitCount + 31) / 32) * 4;
    if (width <= 0 || height <= 0 ||
        frame.block.size() < static_cast<size_t>(40 + frame.ColorTableBytes()) +
                                 static_cast<size_t>(stride) * static_cast<size_t>(height)) {
        return {};
    }
    const uchar* rows = frame.Rows();
    switch (h.bitCount) {
        case 24:
            return QImage(rows, width, height, stride, QImage::Format_BGR888);
        case 16:
            return QImage(rows, width, height, stride, QImage::Format_RGB555);
        case 8: {
            QImage image(rows, width, height, stride, QImage::Format_Indexed8);
            QList<QRgb> table;
            const uint8_t* entry = frame.block.data() + 40;
            for (uint32_t i = 0; i < h.colorsUsed && i < 256; ++i, entry += 4) {
                table.append(qRgb(entry[2], entry[1], entry[0]));
            }
            image.setColorTable(table);
            return image;
        }
        default:
            return {};
    }
}

CVideoView::CVideoView(QWidget* parent) : QWidget(parent) {
    setObjectName("VideoView");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoView::SetFrame(std::shared_ptr<const CapturedFrame> frame) {
    m_pFrame = std::move(frame);
    update();
}

void CVideoView::SetSignalLost(bool lost) {
    if (lost != m_bSignalLost) {
        m_bSignalLost = lost;
        update();
    }
}

void CVideoView::SetActivity(const QString& text) {
    if (text != m_strActivity) {
        m_strActivity = text;
        update();
    }
}

void CVideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage image = m_pFrame ? FrameRowsImage(*m_pFrame) : QImage();
    // Black only where the picture does not cover: a fill under it is painted over at once.
    const QRegion uncovered = QRegion(rect()) - QRect(QPoint(0, 0), image.size());
    for (const QRect& part : uncovered) {
        painter.fillRect(part, Qt::black);
    }
    if (m_pFrame) {
        const bool topDown = m_pFrame->format.header.height < 0;
        if (!image.isNull()) {
            painter.save();
            if (!topDown) {
                painter.translate(0, image.height());
                painter.scale(1, -1);
            }
            painter.drawImage(0, 0, image);
            painter.restore();
        }
    }
    if (m_bSignalLost) {
        painter.fillRect(rect(), QColor(0, 0, 0, 160));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, kNoSignalText);
    }
    if (!m_strActivity.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignBottom | Qt::TextWordWrap,
                         m_strActivity);
    }
}
