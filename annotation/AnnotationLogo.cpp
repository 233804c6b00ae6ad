#include "annotation/AnnotationLogo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstring>

namespace {
bool EndsWith(const std::string& text, const char* tail) {
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

QImage ReadImage(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kMaxLogoMegabytes);
    return reader.read();
}

// The icon image of the standard size, or the largest one scaled to it, among the first
// kMaxIconImages: a directory may list thousands, all of one large picture.
QImage ReadIcon(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    reader.setAllocationLimit(kMaxLogoMegabytes);
    QImage best;
    for (int i = 0; i < std::min(std::max(1, reader.imageCount()), kMaxIconImages); ++i) {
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

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The PNG file with only the chunks that make its picture; false when a chunk's length runs past
// the end of the file.
bool PictureChunksOnly(const QByteArray& png, QByteArray& out) {
    static const char* const kKept[] = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND", "gAMA", "sRGB"};
    out = kPngSignature;
    for (qsizetype at = kPngSignature.size(); at < png.size();) {
        if (png.size() - at < 12) {
            return false;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData() + at);
        const quint64 length = (quint64{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (length > static_cast<quint64>(png.size() - at - 12)) {
            return false;
        }
        const qsizetype whole = static_cast<qsizetype>(length) + 12;
        for (const char* kept : kKept) {
            if (std::memcmp(p + 4, kept, 4) == 0) {
                out.append(png.constData() + at, whole);
                break;
            }
        }
        at += whole;
    }
    return true;
}

// The whole file, when it is a regular file of at most kMaxLogoBytes. Opened without waiting, so
// that a FIFO with no writer cannot block, and checked on the open file itself.
bool ReadLogoFile(const std::string& path, QByteArray& bytes, std::string& problem) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;  // a missing file is simply no logo
    }
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "it is not a regular file";
    } else if (st.st_size > kMaxLogoBytes) {
        problem = "it is larger than " + std::to_string(kMaxLogoBytes >> 20) + " MiB";
    } else {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (n <= 0) {
                break;  // a file cut short while it was read: what was there
            }
            done += n;
        }
        bytes.resize(done);
        ok = true;
    }
    close(fd);
    return ok;
}
}  // namespace

AnnotationLogo LoadAnnotationLogo(const std::string& path) {
    AnnotationLogo logo;
    if (path.empty()) {
        return logo;
    }
    QByteArray bytes;
    std::string problem;
    if (!ReadLogoFile(path, bytes, problem)) {
        if (!problem.empty()) {
            logo.strProblem = "The logo \"" + path + "\" is left out: " + problem + ".";
        }
        return logo;
    }
    if (EndsWith(path, "ico")) {
        logo.icon = ReadIcon(bytes);
    }
    // The picture kind by its first bytes, whatever the name says.
    if (bytes.startsWith("BM")) {
        logo.cover = ReadImage(bytes, "bmp");
        logo.coverOpaque = true;
        if (!logo.cover.isNull()) {
            logo.cover = logo.cover.convertToFormat(QImage::Format_RGB32);
        }
    } else if (bytes.startsWith(kPngSignature)) {
        QByteArray picture;
        if (PictureChunksOnly(bytes, picture)) {
            logo.cover = ReadImage(picture, "png");
        } else {
            logo.strProblem = "The logo \"" + path + "\" is left out: it is damaged.";
        }
    }
    return logo;
}
