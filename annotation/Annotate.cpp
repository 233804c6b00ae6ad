#include "annotation/Annotate.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstring>
#include <optional>

#include "annotation/Annotation.h"
#include "annotation/AnnotationLayout.h"
#include "annotation/AnnotationLogo.h"
#include "annotation/AnnotationView.h"
#include "annotation/FontMapping.h"
#include "framework/LogWriter.h"
#include "imaging/DibBMP.h"
#include "imaging/qt/DibImage.h"

namespace {
struct Line {
    QString text;
    TextExtent extent;
};

QColor ColorOf(uint32_t colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// Without a QGuiApplication there is no font database: texts cannot be drawn at all.
bool CanDrawText() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void DrawLine(QPainter& painter, const Line& line, const TextPlace& place) {
    painter.drawText(QPoint(place.x, place.y + painter.fontMetrics().ascent()), line.text);
}

void Draw(QImage& surface, const CAnnotation& a, const QFont& font,
          const std::optional<Line>& caption, const std::optional<Line>& stamp,
          const AnnotationLogo& logo) {
    const AnnotationLayout layout =
        LayOutTexts(surface.width(), surface.height(), a.m_nCaptionH, a.m_nCaptionV,
                    caption ? &caption->extent : nullptr, a.m_nStampH, a.m_nStampV,
                    stamp ? &stamp->extent : nullptr);
    QPainter painter(&surface);
    if (!logo.icon.isNull()) {
        painter.drawImage(QPoint(0, 0), logo.icon);
    }
    if (caption || stamp) {
        painter.setFont(font);
        painter.setPen(ColorOf(a.m_crText));
        if (caption) {
            DrawLine(painter, *caption, layout.caption);
        }
        if (stamp) {
            DrawLine(painter, *stamp, layout.stamp);
        }
    }
    if (!logo.cover.isNull()) {
        if (logo.coverOpaque) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        }
        painter.drawImage(QPoint(0, 0), logo.cover);
    }
}

// Copies the drawn rows back over the image's own 24-bit rows.
void CopyBack(const QImage& surface, CDibBMP& image) {
    const std::size_t bytes = static_cast<std::size_t>(image.m_nWidth) * 3;
    for (int y = 0; y < image.m_nHeight; ++y) {
        uint8_t* row =
            image.m_pBits + static_cast<std::size_t>(image.m_nRowBytes) * (image.m_nHeight - 1 - y);
        std::memcpy(row, surface.constScanLine(y), bytes);
    }
}
}  // namespace

void Annotate(const CAnnotation& a, CDibBMP& image, bool fromCapture, ILogWriter& log,
              IAnnotationView* view, std::time_t now) {
    std::optional<Line> caption;
    std::optional<Line> stamp;
    QFont font;
    if (CanDrawText() && (!a.m_strCaption.empty() || a.m_nStampFormat != 0)) {
        font = FontFromLogFont(a.m_font);
        if (!a.m_strCaption.empty()) {
            const QString text = TextFromBytes(a.m_strCaption);
            caption = Line{text, MeasureText(font, text)};
        }
        if (a.m_nStampFormat != 0) {
            const QString text = TextFromBytes(a.FormatTimeStamp(now));
            stamp = Line{text, MeasureText(font, text)};
        }
    }
    const AnnotationLogo logo = LoadAnnotationLogo(a.m_strLogo);
    if ((caption || stamp || !logo.Empty()) && image.m_bValid) {
        QImage surface = ToQImage(image);
        if (!surface.isNull() && image.m_nBitCount != 24) {
            surface = surface.convertToFormat(QImage::Format_RGB888);
        }
        if (!surface.isNull()) {
            Draw(surface, a, font, caption, stamp, logo);
            if (image.m_nBitCount == 24) {
                CopyBack(surface, image);
            } else {
                FromQImage(image, surface);
            }
        }
    }
    log.WriteLog("Annotating the image.");
    if (!fromCapture && view != nullptr) {
        view->RedrawAnnotatedImage();
    }
}
