/*
 * Converts between packed bottom-up image blocks and top-down QImages, copying row by row so that
 * neither side points into the other's pixels. Both directions reverse the row order and rebuild
 * the colour table in the other side's form. Painting goes through the same conversion and makes a
 * new copy on each call.
 */
#include "imaging/qt/DibImage.h"

#include <QPainter>
#include <cstring>
#include <utility>

#include "imaging/DibBMP.h"

QImage ToQImage(const CDibBMP& dib) {
    if (!dib.m_bValid || dib.m_nWidth <= 0 || dib.m_nHeight <= 0) {
        return {};
    }
    QImage::Format format = QImage::Format_BGR888;
    if (dib.m_nBitCount == 1) {
        format = QImage::Format_Mono;
    } else if (dib.m_nBitCount == 4 || dib.m_nBitCount == 8) {
        format = QImage::Format_Indexed8;
    } else if (dib.m_nBitCount != 24) {
        return {};
    }
    QImage image(dib.m_nWidth, dib.m_nHeight, format);
    if (image.isNull()) {
        return {};
    }
    if (dib.m_nBitCount <= 8) {
        // The colour table ends where the pixels begin, at 4 bytes an entry: 64 bytes between the
        // pointers give 16 entries. Colours that a short table leaves out stay black.
        const int entries = (dib.m_pBits - dib.m_pColorTable) / 4;
        QList<QRgb> table(1 << dib.m_nBitCount, qRgb(0, 0, 0));
        for (int i = 0; i < entries && i < table.size(); ++i) {
            const uint8_t* e = dib.m_pColorTable + 4 * i;
            table[i] = qRgb(e[2], e[1], e[0]);
        }
        image.setColorTable(table);
    }
    for (int y = 0; y < dib.m_nHeight; ++y) {
        // Stored rows run from the bottom up: with height 3, y 0 reads stored row 2. The size_t
        // factor keeps the product from overflowing int.
        const uint8_t* src = dib.m_pBits + std::size_t(dib.m_nRowBytes) * (dib.m_nHeight - 1 - y);
        uchar* dst = image.scanLine(y);
        if (dib.m_nBitCount == 4) {
            for (int x = 0; x < dib.m_nWidth; ++x) {
                // The left pixel of a pair is in the high half: byte 0x3A gives 3, then 10.
                dst[x] = x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F;
            }
        } else {
            std::memcpy(dst, src, std::min<qsizetype>(image.bytesPerLine(), dib.m_nRowBytes));
        }
    }
    return image;
}

bool FromQImage(CDibBMP& dib, const QImage& image) {
    // Checked at 24 bits, the deepest result made here, before any conversion allocates.
    if (image.isNull() || !CDibCodec::DimensionsFit(image.width(), image.height(), 24)) {
        return false;
    }
    QImage source;
    int bits = 24;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        // MonoLSB holds the bits of each byte in reverse order; the rows are copied raw below, so
        // they need Mono's high bit first.
        source = image.convertToFormat(QImage::Format_Mono);
        bits = 1;
    } else if (image.format() == QImage::Format_Indexed8) {
        source = image;
        bits = 8;
    } else {
        source = image.convertToFormat(QImage::Format_BGR888);
    }
    uint8_t triples[kTripleBytes] = {};
    if (bits <= 8) {
        const QList<QRgb> table = source.colorTable();
        for (int i = 0; i < table.size() && i < 256; ++i) {
            triples[3 * i] = static_cast<uint8_t>(qRed(table[i]));
            triples[3 * i + 1] = static_cast<uint8_t>(qGreen(table[i]));
            triples[3 * i + 2] = static_cast<uint8_t>(qBlue(table[i]));
        }
    }
    DibBlock block = dib.m_pCodec->CreateDib(source.width(), source.height(),
                                             bits <= 8 ? triples : nullptr, bits);
    DibLayout layout;
    if (block.empty() || !GetDibLayout(block, layout)) {
        return false;
    }
    const std::size_t copy =
        std::min<std::size_t>(layout.rowBytes, static_cast<std::size_t>(source.bytesPerLine()));
    for (int y = 0; y < source.height(); ++y) {
        std::memcpy(block.data() + DibTopRowOffset(layout, static_cast<uint32_t>(y)),
                    source.constScanLine(y), copy);
    }
    // Reached only with a complete block; the returns above leave dib as it was.
    return dib.SetDib(std::move(block));
}

void PaintDib(QPainter& painter, const CDibBMP& dib, const QRect& target) {
    const QImage image = ToQImage(dib);
    if (image.isNull()) {
        return;
    }
    // Keeps the changed render hint from reaching the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
    painter.restore();
}
