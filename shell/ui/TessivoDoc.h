#pragma once
// The still-image document: one image file shown in its own window.
#include <QImage>

#include "framework/ui/DocTemplate.h"

class CTessivoDoc : public CDocument {
    Q_OBJECT
public:
    bool OnOpenDocument(const QString& path) override;
    const QImage& GetImage() const { return m_image; }

private:
    QImage m_image;
};
