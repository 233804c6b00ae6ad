#pragma once
// Document/view: a document type's template opens a file as a document, makes its view and puts
// both in a child frame of the main window's MDI area. The frame owns the document and the view.
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/CmdTarget.h"
#include "framework/Prompt.h"

class QMdiArea;

class CDocument : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    CDocument() = default;

    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path) { m_strPathName = path; }
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // A document that starts without a file; false refuses it.
    virtual bool OnNewDocument() { return true; }
    // False when the file cannot be opened as this document. This type only checks that the file
    // can be read; a type that keeps the content reads it here.
    virtual bool OnOpenDocument(const QString& path);
    // False when the document was not written. This type has nothing to write, so it never
    // claims a save it did not make.
    virtual bool OnSaveDocument(const QString& path);
    // Asked before the document's window closes: true lets it close. A modified document asks
    // whether to save; a save that fails keeps the window open.
    virtual bool SaveModified(IPrompt& prompt);

signals:
    void titleChanged(const QString& title);

private:
    QString m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;
};

class CView : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CView(CDocument* document, QWidget* parent = nullptr);

    CDocument* GetDocument() const { return m_pDocument; }
    // Once, after the view sits in its frame and before the frame is shown.
    virtual void OnInitialUpdate() {}

private:
    CDocument* m_pDocument;
};

class CChildFrame : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    // Called once when the frame has closed or is destroyed, whichever comes first.
    using ClosedHandler = std::function<void(CChildFrame& frame)>;

    CChildFrame(std::unique_ptr<CDocument> document, std::unique_ptr<CView> view, IPrompt& prompt,
                QWidget* parent = nullptr);
    ~CChildFrame() override;

    CView* GetActiveView() const { return m_pView; }
    CDocument* GetDocument() const { return m_pDocument.get(); }
    // This window's part of the command chain, first to last: view, document, frame.
    std::vector<CCmdTarget*> CommandTargets();
    void SetClosedHandler(ClosedHandler handler) { m_onClosed = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void NotifyClosed();

    std::unique_ptr<CDocument> m_pDocument;
    QPointer<CView> m_pView;
    IPrompt& m_prompt;
    ClosedHandler m_onClosed;
    bool m_bAsking = false;
};

class CDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>(CDocument& document)>;
    // A document was opened (true) or its window closed (false); the document is still valid.
    using DocumentListener = std::function<void(CDocument& document, bool opened)>;

    CDocTemplate(int resourceID, DocumentFactory makeDocument, ViewFactory makeView, QMdiArea* area,
                 IPrompt& prompt);
    // Destroys the windows still open without asking: the application asks before it exits.
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int GetResourceID() const { return m_nResourceID; }
    void SetDocumentListener(DocumentListener listener) { m_listener = std::move(listener); }

    // A new document from the file, shown in a new child frame; nullptr (and nothing left
    // behind) when the document cannot open the file.
    CDocument* OpenDocumentFile(const QString& path);
    // A new document without a file, titled "Untitled"; prepare, when given, fills it before its
    // view is made.
    CDocument* OpenNewDocument(const std::function<void(CDocument&)>& prepare = {});

    int DocumentCount() const { return static_cast<int>(m_frames.size()); }
    std::vector<CDocument*> GetDocuments() const;

private:
    CDocument* ShowInFrame(std::unique_ptr<CDocument> document);
    void OnFrameClosed(CChildFrame& frame);

    const int m_nResourceID;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
    QPointer<QMdiArea> m_pArea;
    IPrompt& m_prompt;
    DocumentListener m_listener;
    std::vector<CChildFrame*> m_frames;
};
