#pragma once
// The still-image view: loads the document's image on first use, draws it zoomed by a power of
// two (-2 to 2) in a scrolling area, and carries the image window's commands.
#include <QImage>
#include <QRect>
#include <functional>

#include "framework/ui/DocTemplate.h"
#include "imaging/DibBMP.h"

class CTessivoDoc;
class IStillImageHost;
class QScrollArea;
class CPhotoCanvas;

class CPhotoView : public CView {
    Q_OBJECT
public:
    // Shows the view's pop-up menu at a screen point; the commands go through the main window.
    using ContextMenu = std::function<void(const QPoint& globalPos)>;

    CPhotoView(CTessivoDoc& document, IStillImageHost& host, QWidget* parent = nullptr);
    ~CPhotoView() override;

    // The image, loaded from the document's file when it holds none yet (retried at each use
    // until it loads).
    CDibBMP& GetImage();
    void OnInitialUpdate() override;
    void SetZoom(int level);
    int GetZoom() const { return m_nZoom; }
    const QRect& ImageRect() const { return m_rcImage; }
    // Sizes the window around the view to show the zoomed image, within the main window.
    void FitFrameToImage();
    // The image changed in memory: draw it again and mark the document modified.
    void RedrawAnnotatedImage();
    // The image the view draws, at actual size.
    QImage CurrentImage();
    void Print(bool withDialog);
    void PrintPreview();
    void SetContextMenu(ContextMenu menu) { m_contextMenu = std::move(menu); }
    QScrollArea* ScrollArea() const { return m_pScroll; }
    QSize sizeHint() const override;

    static constexpr int kMinZoom = -2;
    static constexpr int kMaxZoom = 2;
    // The image's pixel size scaled by 2 to the power of the zoom level.
    static int Zoomed(int length, int level);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class CPhotoCanvas;
    void UpdateImageExtent();
    void OnDoubleClick(const QPoint& canvasPoint, bool zoomOut);
    void MoveOffOtherWindows();
    void RegisterCommands();

    CTessivoDoc& m_doc;
    IStillImageHost& m_host;
    CDibBMP m_dib;
    QImage m_cache;
    int m_nZoom = 0;
    QRect m_rcImage;
    int m_bFitDone = 0;
    QScrollArea* m_pScroll = nullptr;
    CPhotoCanvas* m_pCanvas = nullptr;
    ContextMenu m_contextMenu;
};
