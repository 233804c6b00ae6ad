#pragma once
// Draws a still-image document at its actual size.
#include "framework/ui/DocTemplate.h"

class CTessivoDoc;

class CPhotoView : public CView {
    Q_OBJECT
public:
    explicit CPhotoView(CTessivoDoc& document, QWidget* parent = nullptr);
    void OnInitialUpdate() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CTessivoDoc& m_doc;
};
