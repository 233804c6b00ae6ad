/*
 * Opens documents in MDI child frames and sees to their closing. CDocTemplate makes a document,
 * loads or initialises it, makes its view and hands both to a CChildFrame, which owns them from
 * then on. A close first passes through the document's SaveModified; once accepted, the frame
 * reports to the template, which forgets it and tells the listener.
 */
#include "framework/ui/DocTemplate.h"

#include <QCloseEvent>
#include <QFile>
#include <QMdiArea>
#include <algorithm>

void CDocument::SetTitle(const QString& title) {
    m_strTitle = title;
    emit titleChanged(m_strTitle);
}

bool CDocument::OnOpenDocument(const QString& path) {
    QFile file(path);
    // The base version only checks that the file can be opened for reading; it loads nothing.
    return file.open(QIODevice::ReadOnly);
}

bool CDocument::OnSaveDocument(const QString&) {
    return false;
}

// True means the close may go on. After No the modified flag stays set; any other answer tries to
// save, and a failed save keeps the document open.
bool CDocument::SaveModified(IPrompt& prompt) {
    if (!IsModified()) {
        return true;
    }
    const std::string text = "Save changes to " + GetTitle().toStdString() + "?";
    if (prompt.Message(text, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::No) {
        return true;
    }
    if (!OnSaveDocument(GetPathName())) {
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

CView::CView(CDocument* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {}

CChildFrame::CChildFrame(std::unique_ptr<CDocument> document, std::unique_ptr<CView> view,
                         IPrompt& prompt, QWidget* parent)
    : QMdiSubWindow(parent),
      m_pDocument(std::move(document)),
      m_pView(view.release()),
      m_prompt(prompt) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Caption, system menu and sizing border, without minimize and maximize boxes.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWidget(m_pView);
    setWindowTitle(m_pDocument->GetTitle());
    connect(m_pDocument.get(), &CDocument::titleChanged, this, &QWidget::setWindowTitle);
}

CChildFrame::~CChildFrame() {
    // Covers a frame deleted without a close event. It runs first because the handler still reads
    // the document.
    NotifyClosed();
    // The view goes before the document it points to.
    delete m_pView;
    m_pDocument.reset();
}

std::vector<CCmdTarget*> CChildFrame::CommandTargets() {
    return {m_pView.data(), m_pDocument.get(), this};
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // A second close while the save question is open would ask again on top of it.
    if (m_bAsking) {
        event->ignore();
        return;
    }
    m_bAsking = true;
    const bool mayClose = m_pDocument->SaveModified(m_prompt);
    m_bAsking = false;
    if (!mayClose) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        NotifyClosed();
    }
}

void CChildFrame::NotifyClosed() {
    // The handler is taken out before it is called, so closeEvent and the destructor together
    // report a close just once.
    ClosedHandler handler = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (handler) {
        handler(*this);
    }
}

CDocTemplate::CDocTemplate(int resourceID, DocumentFactory makeDocument, ViewFactory makeView,
                           QMdiArea* area, IPrompt& prompt)
    : m_nResourceID(resourceID),
      m_makeDocument(std::move(makeDocument)),
      m_makeView(std::move(makeView)),
      m_pArea(area),
      m_prompt(prompt) {}

CDocTemplate::~CDocTemplate() {
    // The handlers are removed before the deletes, since each frame's destructor would otherwise
    // call back into a template being destroyed. No save question is asked on this path.
    const std::vector<CChildFrame*> frames = std::move(m_frames);
    for (CChildFrame* frame : frames) {
        frame->SetClosedHandler(nullptr);
        delete frame;
    }
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path) {
    std::unique_ptr<CDocument> document = m_makeDocument();
    if (!document || !document->OnOpenDocument(path)) {
        return nullptr;
    }
    document->SetPathName(path);
    // "/data/m31.fit" gives "m31.fit". Without a slash lastIndexOf returns -1, and mid(0) keeps
    // the whole name.
    document->SetTitle(path.mid(path.lastIndexOf('/') + 1));
    return ShowInFrame(std::move(document));
}

CDocument* CDocTemplate::OpenNewDocument(const std::function<void(CDocument&)>& prepare) {
    std::unique_ptr<CDocument> document = m_makeDocument();
    if (!document || !document->OnNewDocument()) {
        return nullptr;
    }
    // Runs after OnNewDocument and before the view is made, so the view's factory gets the
    // prepared document.
    if (prepare) {
        prepare(*document);
    }
    document->SetTitle("Untitled");
    return ShowInFrame(std::move(document));
}

std::vector<CDocument*> CDocTemplate::GetDocuments() const {
    std::vector<CDocument*> documents;
    for (CChildFrame* frame : m_frames) {
        documents.push_back(frame->GetDocument());
    }
    return documents;
}

CDocument* CDocTemplate::ShowInFrame(std::unique_ptr<CDocument> document) {
    // On this and the next early return the document is freed by its unique_ptr.
    if (m_pArea.isNull()) {
        return nullptr;
    }
    std::unique_ptr<CView> view = m_makeView(*document);
    if (!view) {
        return nullptr;
    }
    // Kept as a plain pointer because ownership moves to the frame on the next line; it is valid
    // only as long as that frame lives.
    CDocument* opened = document.get();
    auto* frame = new CChildFrame(std::move(document), std::move(view), m_prompt);
    m_pArea->addSubWindow(frame);
    frame->SetClosedHandler([this](CChildFrame& closed) { OnFrameClosed(closed); });
    m_frames.push_back(frame);
    frame->GetActiveView()->OnInitialUpdate();
    frame->show();
    if (m_listener) {
        m_listener(*opened, true);
    }
    return opened;
}

void CDocTemplate::OnFrameClosed(CChildFrame& frame) {
    // Erased first, so a listener that calls GetDocuments no longer finds the closing document,
    // though the reference it receives is still valid.
    std::erase(m_frames, &frame);
    if (m_listener) {
        m_listener(*frame.GetDocument(), false);
    }
}
