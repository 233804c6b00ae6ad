#include "annotation/Annotate.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "annotation/Annotation.h"
#include "annotation/AnnotationLayout.h"
#include "annotation/AnnotationLogo.h"
#include "annotation/AnnotationView.h"
#include "annotation/FontMapping.h"
#include "framework/LogWriter.h"
#include "imaging/DibBMP.h"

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

// Everything the annotation draws, at its place on a W x H picture; `painter` may show only a
// band of it.
struct Drawing {
    const CAnnotation& a;
    QFont font;
    std::optional<Line> caption;
    std::optional<Line> stamp;
    AnnotationLogo logo;
    AnnotationLayout layout;

    void Paint(QPainter& painter) const {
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

    // The rows each thing drawn may touch, a text's with a line to spare above and below for
    // glyphs that reach past it; overlapping ranges merged, so each thing lies in one of them.
    std::vector<std::pair<int, int>> Bands(int height) const {
        std::vector<std::pair<int, int>> rows;
        auto add = [&](int top, int bottom) {
            top = std::max(top, 0);
            bottom = std::min(bottom, height);
            if (top < bottom) {
                rows.emplace_back(top, bottom);
            }
        };
        if (caption) {
            add(layout.caption.y - caption->extent.cy, layout.caption.y + 2 * caption->extent.cy);
        }
        if (stamp) {
            add(layout.stamp.y - stamp->extent.cy, layout.stamp.y + 2 * stamp->extent.cy);
        }
        add(0, logo.icon.height());
        add(0, logo.cover.height());
        std::sort(rows.begin(), rows.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto& r : rows) {
            if (!merged.empty() && r.first <= merged.back().second) {
                merged.back().second = std::max(merged.back().second, r.second);
            } else {
                merged.push_back(r);
            }
        }
        return merged;
    }
};

// A 24-bit image is painted band by band: only the rows the parts touch are copied out to a
// surface and back, so a caption on a large frame costs a few rows, not two passes.
void PaintInBands(const Drawing& drawing, CDibBMP& image) {
    const int width = image.m_nWidth;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    auto row = [&](int y) {
        return image.m_pBits +
               static_cast<std::size_t>(image.m_nRowBytes) * (image.m_nHeight - 1 - y);
    };
    for (const auto& [top, bottom] : drawing.Bands(image.m_nHeight)) {
        QImage band(width, bottom - top, QImage::Format_BGR888);
        for (int y = top; y < bottom; ++y) {
            std::memcpy(band.scanLine(y - top), row(y), rowBytes);
        }
        {
            QPainter painter(&band);
            painter.translate(0, -top);
            drawing.Paint(painter);
        }
        for (int y = top; y < bottom; ++y) {
            std::memcpy(row(y), band.constScanLine(y - top), rowBytes);
        }
    }
}

void PrepareTexts(Drawing& drawing, std::time_t now) {
    const CAnnotation& a = drawing.a;
    if (!CanDrawText() || (a.m_strCaption.empty() && a.m_nStampFormat == 0)) {
        return;
    }
    drawing.font = FontFromLogFont(a.m_font);
    if (!a.m_strCaption.empty()) {
        const QString text = TextFromBytes(a.m_strCaption);
        drawing.caption = Line{text, MeasureText(drawing.font, text)};
    }
    if (a.m_nStampFormat != 0) {
        const QString text = TextFromBytes(a.FormatTimeStamp(now));
        drawing.stamp = Line{text, MeasureText(drawing.font, text)};
    }
}
}  // namespace

void PrepareToAnnotate(const CAnnotation& a, std::time_t now) {
    Drawing drawing{a, {}, {}, {}, {}, {}};
    PrepareTexts(drawing, now);
    for (const std::optional<Line>& line : {drawing.caption, drawing.stamp}) {
        if (line && line->extent.cx > 0 && line->extent.cy > 0) {
            QImage scratch(line->extent.cx, line->extent.cy, QImage::Format_BGR888);
            QPainter painter(&scratch);
            painter.setFont(drawing.font);
            DrawLine(painter, *line, TextPlace{true, 0, 0});
        }
    }
}

void Annotate(const CAnnotation& a, CDibBMP& image, bool fromCapture, ILogWriter& log,
              IAnnotationView* view, std::time_t now) {
    Drawing drawing{a, {}, {}, {}, LoadAnnotationLogo(a.m_strLogo), {}};
    PrepareTexts(drawing, now);
    const bool anything = drawing.caption || drawing.stamp || !drawing.logo.Empty();
    if (anything && image.m_bValid && image.m_nWidth > 0 && image.m_nHeight > 0) {
        drawing.layout =
            LayOutTexts(image.m_nWidth, image.m_nHeight, a.m_nCaptionH, a.m_nCaptionV,
                        drawing.caption ? &drawing.caption->extent : nullptr, a.m_nStampH,
                        a.m_nStampV, drawing.stamp ? &drawing.stamp->extent : nullptr);
        // Other depths are drawn on as 24 bits, which they then stay.
        if (image.ConvertTo24Bit()) {
            PaintInBands(drawing, image);
        }
    }
    if (!drawing.logo.strProblem.empty()) {
        log.WriteLog(drawing.logo.strProblem);
    }
    log.WriteLog("Annotating the image.");
    if (!fromCapture && view != nullptr) {
        view->RedrawAnnotatedImage();
    }
}
