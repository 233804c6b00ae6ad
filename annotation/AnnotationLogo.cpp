#include "annotation/AnnotationLogo.h"

#include <QFile>
#include <QImageReader>

namespace {
QString PathFromBytes(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

bool EndsWith(const std::string& text, const char* tail) {
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// The icon image of the standard size, or the largest one scaled to it.
QImage ReadIcon(const QString& path) {
    QImageReader reader(path, "ico");
    QImage best;
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i)) {
            break;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            continue;
        }
        if (image.width() == kStandardIconSize && image.height() == kStandardIconSize) {
            return image;
        }
        if (best.isNull() || image.width() > best.width()) {
            best = image;
        }
    }
    if (best.isNull()) {
        return {};
    }
    return best.scaled(kStandardIconSize, kStandardIconSize, Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
}

// The picture kind by its first bytes, whatever the name says.
const char* PictureFormat(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray head = file.read(8);
    if (head.startsWith("BM")) {
        return "bmp";
    }
    if (head == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
        return "png";
    }
    return nullptr;
}
}  // namespace

AnnotationLogo LoadAnnotationLogo(const std::string& path) {
    AnnotationLogo logo;
    if (path.empty()) {
        return logo;
    }
    const QString file = PathFromBytes(path);
    if (EndsWith(path, "ico")) {
        logo.icon = ReadIcon(file);
    }
    if (const char* format = PictureFormat(file)) {
        QImageReader reader(file, format);
        logo.cover = reader.read();
        logo.coverOpaque = std::string(format) == "bmp";
        if (logo.coverOpaque && !logo.cover.isNull()) {
            logo.cover = logo.cover.convertToFormat(QImage::Format_RGB32);
        }
    }
    return logo;
}
