#include "shell/ui/PhotoView.h"

#include <QPainter>

#include "shell/ui/TessivoDoc.h"

CPhotoView::CPhotoView(CTessivoDoc& document, QWidget* parent)
    : CView(&document, parent), m_doc(document) {}

void CPhotoView::OnInitialUpdate() {
    resize(sizeHint());
}

QSize CPhotoView::sizeHint() const {
    return m_doc.GetImage().size();
}

void CPhotoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawImage(0, 0, m_doc.GetImage());
}
