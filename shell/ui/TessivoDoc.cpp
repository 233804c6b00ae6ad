#include "shell/ui/TessivoDoc.h"

#include <QImageReader>

bool CTessivoDoc::OnOpenDocument(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    m_image = std::move(image);
    SetPathName(path);
    return true;
}
