/*
 * Shows one still image in a scrolling canvas and carries its zoom, caption, send and print
 * commands. The pixels come from bytes waiting in the document or else from its file, are held in
 * m_dib, and are converted into m_cache when something needs to draw them. Whoever changes m_dib
 * must empty m_cache, or the old picture stays on screen. m_rcImage holds the zoomed size, which
 * painting, mouse hits and window fitting share, and UpdateImageExtent keeps it equal to the
 * canvas size.
 */
#include "shell/ui/PhotoView.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "framework/TimeFormat.h"
#include "imaging/qt/DibImage.h"
#include "resources/ResourceIds.h"
#include "shell/ui/StillImageHost.h"
#include "shell/ui/TessivoDoc.h"

// The scrolled surface: the image drawn at its zoomed size from the top-left corner.
class CPhotoCanvas : public QWidget {
public:
    explicit CPhotoCanvas(CPhotoView& view) : QWidget(nullptr), m_view(view) {
        setObjectName("PhotoCanvas");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // CurrentImage returns by value, and binding the result to a const reference keeps it
        // alive to the end of the method. Drawing into m_rcImage does the scaling.
        const QImage& image = m_view.CurrentImage();
        if (!image.isNull()) {
            painter.drawImage(m_view.m_rcImage, image);
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_view.OnDoubleClick(event->position().toPoint(),
                                 event->modifiers().testFlag(Qt::ShiftModifier));
        }
    }

private:
    CPhotoView& m_view;
};

CPhotoView::CPhotoView(CTessivoDoc& document, IStillImageHost& host, QWidget* parent)
    : CView(&document, parent), m_doc(document), m_host(host) {
    setObjectName("PhotoView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setObjectName("PhotoScroll");
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pCanvas = new CPhotoCanvas(*this);
    // The scroll area takes ownership here, which is why the canvas is created without a parent.
    m_pScroll->setWidget(m_pCanvas);
    layout->addWidget(m_pScroll);
    m_doc.SetView(this);
    // Bytes waiting in the document take precedence: once they make a valid image, GetImage does
    // not turn to the file.
    if (std::vector<uint8_t> pending = m_doc.TakePendingImage(); !pending.empty()) {
        m_dib.SetDib(std::move(pending));
    }
    RegisterCommands();
}

CPhotoView::~CPhotoView() {
    // The document holds a plain pointer to this view, which would dangle if it were not cleared.
    m_doc.SetView(nullptr);
}

void CPhotoView::RegisterCommands() {
    using namespace ids;
    OnCommand(ID_ZOOM_IN, [this] {
        GetImage();
        // At the largest level SetZoom ignores the request, but the window is still fitted to the
        // image.
        SetZoom(m_nZoom + 1);
        FitFrameToImage();
    });
    OnCommand(ID_ZOOM_OUT, [this] {
        SetZoom(m_nZoom - 1);
        FitFrameToImage();
    });
    // Back to 100 %, the window fitted to it.
    OnCommand(ID_VIEW_ACTUAL_SIZE, [this] {
        SetZoom(0);
        FitFrameToImage();
    });
    OnCommand(ID_ADD_CAPTION, [this] {
        CDibBMP& image = GetImage();
        // The host works on m_dib itself, so a redraw is needed only when it reports success;
        // without a valid image it is not asked.
        if (image.m_bValid && m_host.AddCaptionTimeStamp(image)) {
            RedrawAnnotatedImage();
        }
    });
    OnCommand(ID_SEND_SNAPPED_IMAGE, [this] { m_host.SendDisplayedImage(m_doc); });
    OnUpdate(ID_SEND_SNAPPED_IMAGE,
             [this](CCmdUI& ui) { ui.Enable(m_host.CanSendDisplayedImage()); });
    OnCommand(ID_FILE_PRINT, [this] { Print(true); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { Print(false); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { PrintPreview(); });
    // The text is made anew at each update request, so the clock advances only as often as updates
    // are asked for.
    OnUpdate(ID_INDICATOR_TIME, [](CCmdUI& ui) {
        ui.SetText(FormatLocalTime("%I:%M:%S %p", std::time(nullptr)));
        ui.Enable(true);
    });
}

CDibBMP& CPhotoView::GetImage() {
    // A valid image is never read again, so a caption added in memory is not overwritten from the
    // file. A successful or failed load drops the cache, which belonged to the earlier pixels.
    if (!m_dib.m_bValid && !m_doc.GetPathName().isEmpty()) {
        m_dib.Load(m_doc.GetPathName().toStdString());
        m_cache = QImage();
    }
    return m_dib;
}

// Converts only when the cache is empty. The result is a null image when nothing could be loaded,
// so callers have to allow for that.
QImage CPhotoView::CurrentImage() {
    if (m_cache.isNull() && GetImage().m_bValid) {
        m_cache = ToQImage(m_dib);
    }
    return m_cache;
}

// Two branches, because shifting by a negative count is undefined. A length of 640 gives 1280 at
// level 1 and 160 at level -2; halves are cut off, so 5 at level -1 gives 2, and 3 at level -2
// gives 0.
int CPhotoView::Zoomed(int length, int level) {
    return level >= 0 ? length << level : length >> -level;
}

// Has to run after each change of zoom or image. Without a valid image both the rectangle and the
// canvas shrink to nothing.
void CPhotoView::UpdateImageExtent() {
    const CDibBMP& image = GetImage();
    const int width = image.m_bValid ? Zoomed(image.m_nWidth, m_nZoom) : 0;
    const int height = image.m_bValid ? Zoomed(image.m_nHeight, m_nZoom) : 0;
    m_rcImage = QRect(0, 0, width, height);
    m_pCanvas->resize(width, height);
}

void CPhotoView::OnInitialUpdate() {
    UpdateImageExtent();
    // The window is placed and fitted only once; later updates renew the extent and leave the
    // frame where the user put it.
    if (m_bFitDone == 0) {
        // Once the frame is shown and laid out, so that its border is known.
        QTimer::singleShot(0, this, [this] {
            // The move comes first because FitFrameToImage clips the size as measured from the
            // frame's corner.
            MoveOffOtherWindows();
            FitFrameToImage();
        });
    }
    m_bFitDone = 1;
}

QSize CPhotoView::sizeHint() const {
    return m_rcImage.size().isEmpty() ? QSize(160, 120) : m_rcImage.size();
}

// A level outside the limits is ignored rather than clamped, so callers may pass the present level
// plus or minus one without checking.
void CPhotoView::SetZoom(int level) {
    if (level < kMinZoom || level > kMaxZoom) {
        return;
    }
    m_nZoom = level;
    UpdateImageExtent();
    m_pCanvas->update();
}

void CPhotoView::OnDoubleClick(const QPoint& canvasPoint, bool zoomOut) {
    // The canvas scrolls with the image, so its point is already in image coordinates.
    if (!m_rcImage.contains(canvasPoint)) {
        return;
    }
    // Past the largest size a double click comes back to 100 %, so that zooming can always be
    // undone with the mouse; with Shift it zooms out.
    if (zoomOut) {
        // Unlike the zoom commands, a double click leaves the window's size alone. Plain clicks
        // from level 0 go to 1, 2 and back to 0; with Shift they stop at -2, where SetZoom ignores
        // the next step.
        SetZoom(m_nZoom - 1);
    } else {
        SetZoom(m_nZoom < kMaxZoom ? m_nZoom + 1 : 0);
    }
}

void CPhotoView::MoveOffOtherWindows() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame != nullptr ? frame->mdiArea() : nullptr;
    if (area == nullptr) {
        return;
    }
    // A new window never lies exactly over another one (the live video, an earlier snapshot):
    // it steps down and right by a title bar until its corner is its own.
    const int step = std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect client = area->viewport()->rect();
    QPoint corner = frame->pos();
    // Only an identical corner of a visible window counts as taken; windows may still overlap.
    const auto taken = [&](const QPoint& at) {
        for (const QMdiSubWindow* other : area->subWindowList()) {
            if (other != frame && other->isVisible() && other->pos() == at) {
                return true;
            }
        }
        return false;
    };
    // The limit of 64 ends the search even if every corner tried is taken, and the last one is
    // then used.
    for (int tries = 0; taken(corner) && tries < 64; ++tries) {
        corner += QPoint(step, step);
        if (!client.contains(corner)) {
            // Past the edge of the area the search starts again at the top, in one of four
            // columns. With a step of 20 and tries at 5, 5 % 4 + 1 is 2, so it goes on from (40,
            // 0).
            corner = QPoint(0, 0) + QPoint(step * (tries % 4 + 1), 0);
        }
    }
    frame->move(corner);
}

void CPhotoView::FitFrameToImage() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame == nullptr) {
        return;
    }
    // The frame that shows exactly the zoomed image, growing or shrinking.
    const QSize chrome = frame->size() - m_pScroll->viewport()->size();
    // The chrome is what the frame needs beyond the visible canvas. A 420 x 330 frame around a 400
    // x 300 viewport gives 20 x 30, so a 640 x 480 image asks for 660 x 510.
    QRect r(frame->pos(), m_rcImage.size() + chrome);
    const QWidget* client = frame->mdiArea() != nullptr ? frame->mdiArea()->viewport() : nullptr;
    if (client == nullptr) {
        frame->resize(r.size());
        return;
    }
    const QRect area = client->rect();
    bool clipped = false;
    // The bottom is tested before the right edge, because the room added for the scroll bar can
    // itself push the frame too far right. In an 800 x 600 area, a 660 x 510 frame at (100, 100)
    // ends at 609, beyond 599. It is cut to a height of 500 and, with 20 extra, widened to 680;
    // its right edge at 779 still fits.
    if (r.bottom() > area.bottom()) {
        // A vertical scroll bar will appear: make room for it and a border.
        const int extra = style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        r.setBottom(area.bottom());
        r.setWidth(r.width() + extra);
        clipped = true;
    }
    if (r.right() > area.right()) {
        r.setRight(area.right());
        clipped = true;
    }
    frame->resize(clipped ? r.size() : QRect(frame->pos(), m_rcImage.size() + chrome).size());
}

void CPhotoView::RedrawAnnotatedImage() {
    // Without this the canvas would go on drawing the picture converted before the change.
    m_cache = QImage();
    UpdateImageExtent();
    m_pCanvas->update();
    m_doc.SetModifiedFlag(true);
}

void CPhotoView::Print(bool withDialog) {
    const QImage image = CurrentImage();
    if (image.isNull()) {
        return;
    }
    QPrinter printer;
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    // Opening the painter starts the print job, so the dialog has to be settled first, and a
    // cancelled one leaves no page behind.
    QPainter painter(&printer);
    // As large as the page allows, keeping the image's shape.
    const QRect page = painter.viewport();
    QSize size = image.size();
    // A 640 x 480 image on a 4800 x 6800 page becomes 4800 x 3600: the width is the limit and the
    // height follows.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
}

void CPhotoView::PrintPreview() {
    QPrintPreviewDialog preview(this);
    // The preview can ask for its pages again, for instance after a change of paper, so the image
    // and its size are worked out at each request. Without an image the page stays blank.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        const QImage image = CurrentImage();
        QSize size = image.size();
        size.scale(painter.viewport().size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(painter.viewport().topLeft(), size), image);
    });
    preview.exec();
}

void CPhotoView::contextMenuEvent(QContextMenuEvent* event) {
    if (rect().contains(event->pos()) && m_contextMenu) {
        m_contextMenu(event->globalPos());
    }
    // Accepted even when no menu was shown, so that the event does not pass on to the parent
    // window.
    event->accept();
}
