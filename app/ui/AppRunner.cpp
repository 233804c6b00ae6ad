/*
 * Builds the desktop program round the application object, serves the window, dialog and sending
 * calls made through its two host interfaces, and takes everything down again.
 * RegisterDocumentTemplate has to come before CreateMainWindow, which makes the template only if
 * it was asked for, and CreateLiveVideo needs the frame. Start adds the capture and the send
 * controller once InitInstance has succeeded. Finish first shuts the prompts, then runs
 * ExitInstance while the windows still stand, and last destroys the parts, users before what they
 * use.
 */
#include "app/ui/AppRunner.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "annotation/Annotate.h"
#include "annotation/ui/AnnotationDlg.h"
#include "app/send/DriverCapture.h"
#include "app/send/SendController.h"
#include "app/send/SnappedImageSend.h"
#include "app/ui/LiveVideo.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScheduleHost.h"
#include "config/RecordName.h"
#include "config/ui/TransferDlg.h"
#include "framework/StatusText.h"
#include "framework/ui/DocTemplate.h"
#include "resources/MenuResource.h"
#include "resources/ResourceIds.h"
#include "shell/ui/PhotoView.h"
#include "shell/ui/StartupSplash.h"
#include "shell/ui/TessivoDoc.h"

// The header declares m_prompt before m_pApp, so it is made first and destroyed after the
// application object that is given a reference to it. Keep that order.
CAppRunner::CAppRunner(const QString& instanceName, CPromptService::Presenter presenter)
    : m_prompt("Tessivo", std::move(presenter)),
      m_guard(instanceName),
      m_pApp(std::make_unique<CTessivoApp>(*this, m_prompt)) {}

// Covers a runner destroyed without Finish; after Finish these pointers are null and the resets do
// nothing. The video was given the template and the frame, and the template the frame's MDI area,
// so they go in this order.
CAppRunner::~CAppRunner() {
    m_prompt.Shutdown();
    m_pVideo.reset();
    m_pTemplate.reset();
    m_pFrame.reset();
}

int CAppRunner::Run(const std::vector<std::string>& args) {
    // quit() has no effect before exec() runs, so a signal during start-up would be lost without
    // the flag. Finish runs in every case, after a failed start too.
    if (Start(args) && !m_bEndRequested) {
        QApplication::exec();
    }
    return Finish();
}

void CAppRunner::EndOnSignal() {
    m_bEndRequested = true;
    // Comes before the dialogs are closed, so that code resuming after one of them cannot wait on
    // a new box.
    m_prompt.Shutdown();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog != nullptr && dialog->isVisible()) {
            // Rejected makes ShowTransferDialog and ShowAnnotationDialog return false, just as a
            // cancel by the user does.
            dialog->done(QDialog::Rejected);
        }
    }
    QCoreApplication::quit();
}

bool CAppRunner::Start(const std::vector<std::string>& args) {
    const CommandLine commandLine = ParseCommandLine(args);
    // The lines below use m_pFrame without a check, so success here has to mean that the main
    // window was made.
    if (!m_pApp->InitInstance(commandLine)) {
        return false;
    }
    // The schedule bar's status field takes texts from any thread.
    IStatusText& status = m_pFrame->ScheduleView();
    // Made before the send controller, which is given a reference to it.
    m_pCapture = std::make_unique<CDriverCapture>(*m_pApp, m_prompt, commandLine.testPattern);
    CSendController::Windows windows;
    windows.captureConnected = [this] { return m_pApp->CaptureConnected(); };
    // The video is looked up at each call, since it may not exist: then the capture counts as not
    // ready, and snapping does nothing.
    windows.captureReady = [this] { return m_pVideo && m_pVideo->CaptureReady(); };
    windows.snapToDocument = [this] {
        if (m_pVideo) {
            m_pVideo->SnapToDocument();
        }
    };
    windows.runTransferDialog = [this] { return ShowTransferDialog(); };
    windows.stopScheduleTimer = [this] { m_pFrame->ScheduleTimer().StopScheduleTimer(); };
    m_pSendController =
        std::make_unique<CSendController>(*m_pApp, m_prompt, status, *m_pCapture, windows);
    m_pApp->SetSendCommands(m_pSendController.get());
    // Once the window runs, so that start-up itself stays as it is.
    QTimer::singleShot(0, m_pFrame.get(), [this] { m_pCapture->Connect(); });
    return true;
}

int CAppRunner::Finish() {
    // No box may hold up exit from another thread from here on.
    m_prompt.Shutdown();
    const int code = m_pApp->ExitInstance();
    // The application was given a plain pointer to the controller, so it is cleared before the
    // controller is destroyed.
    m_pApp->SetSendCommands(nullptr);
    m_pSendController.reset();
    m_pCapture.reset();
    m_pVideo.reset();
    m_pTemplate.reset();
    m_pFrame.reset();
    return code;
}

bool CAppRunner::AcquireSingleInstance(std::string& whyNot) {
    if (!m_guard.Acquire(whyNot)) {
        return false;
    }
    // Set only once this instance holds the guard. A request can come while there is no frame,
    // before CreateMainWindow or after Finish, and is then ignored.
    m_guard.SetActivationHandler([this] {
        if (m_pFrame) {
            m_pFrame->BringForward();
        }
    });
    m_guard.SetStatusHandler(
        [this] { return m_pApp->m_pInstanceStatus->Report(*m_pApp, "tessivo"); });
    return true;
}

void CAppRunner::BringRunningInstanceForward() {
    m_guard.AskRunningToComeForward();
}

// Only noted here: the template needs the frame's MDI area, which does not exist until
// CreateMainWindow.
void CAppRunner::RegisterDocumentTemplate() {
    m_bTemplateRegistered = true;
}

IMainWindow* CAppRunner::CreateMainWindow(bool showSplash) {
    CStartupSplash::EnableSplash(showSplash);
    m_pFrame = std::make_unique<CMainFrame>(*m_pApp);
    // A frame that failed is dropped at once, so the m_pFrame checks elsewhere see no window and
    // not a half-made one.
    if (!m_pFrame->IsCreated()) {
        m_pFrame.reset();
        return nullptr;
    }
    m_prompt.SetParentWindow(m_pFrame.get());
    if (m_bTemplateRegistered) {
        m_pTemplate = std::make_unique<CDocTemplate>(
            ids::IDR_TESSIVOTYPE, [this] { return std::make_unique<CTessivoDoc>(*this, m_prompt); },
            [this](CDocument& doc) {
                auto view = std::make_unique<CPhotoView>(static_cast<CTessivoDoc&>(doc), *this);
                view->SetContextMenu([this](const QPoint& at) {
                    m_pFrame->ShowPopupMenu(PhotoViewPopupMenu(), at);
                });
                return view;
            },
            m_pFrame->MdiArea(), m_prompt);
        // Keeps the application's count in step with the documents: with 2 open, a closing passes
        // 1 and an opening 3.
        m_pTemplate->SetDocumentListener([this](CDocument&, bool opened) {
            m_pApp->SetOpenDocumentCount(m_pApp->m_nOpenDocs + (opened ? 1 : -1));
        });
    }
    m_pFrame->SetDropHandler([this](const std::string& path) { OpenDocumentFile(path); });
    m_pFrame->ScheduleHost().SetTransferDialog([this] { return ShowTransferDialog(); });
    return m_pFrame.get();
}

// False both when there is no template and when the template could not open the file.
bool CAppRunner::OpenDocumentFile(const std::string& path) {
    return m_pTemplate != nullptr &&
           m_pTemplate->OpenDocumentFile(QString::fromStdString(path)) != nullptr;
}

std::vector<std::string> CAppRunner::ChooseFilesToOpen(const std::string& filter) {
    return m_openDialog.Choose(m_pFrame.get(), filter);
}

IAppHost::OpenResult CAppRunner::OpenWithDesktop(const std::string& target) {
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::OpenWithDesktop(target);
}

ILiveVideo* CAppRunner::CreateLiveVideo(bool testPattern) {
    if (!m_pFrame) {
        return nullptr;
    }
    m_pVideo = std::make_unique<CLiveVideo>(*m_pFrame, m_prompt, *m_pApp->m_pOptions, testPattern);
    // The template is null if none was registered.
    m_pVideo->SetDocTemplate(m_pTemplate.get());
    return m_pVideo.get();
}

void CAppRunner::WriteLog(const std::string& text) {
    m_pApp->WriteLog(text);
}

void CAppRunner::RunProgressAnimation(const std::string& text) {
    if (m_pFrame) {
        m_pFrame->RunProgressAnimation(text);
    }
}

std::optional<SaveAsChoice> CAppRunner::ChooseSaveAsPath(int initialFilter) {
    const auto chosen = ChooseSavePath(m_pFrame.get(), CTessivoDoc::kSaveAsFilter, initialFilter);
    if (!chosen) {
        return std::nullopt;
    }
    return SaveAsChoice{chosen->first, chosen->second};
}

namespace {
// Two annotations that draw the same; the file each came from does not count.
bool SameDrawing(const CAnnotation& a, const CAnnotation& b) {
    // A field that alters the drawing has to be compared here, or AddCaptionTimeStamp gives no
    // notice when it changes.
    return a.m_crText == b.m_crText && a.m_font == b.m_font && a.m_strCaption == b.m_strCaption &&
           a.m_nCaptionH == b.m_nCaptionH && a.m_nCaptionV == b.m_nCaptionV &&
           a.m_nStampH == b.m_nStampH && a.m_nStampV == b.m_nStampV &&
           a.m_nStampFormat == b.m_nStampFormat && a.m_strLogo == b.m_strLogo;
}
}  // namespace

bool CAppRunner::AddCaptionTimeStamp(CDibBMP& image) {
    // The dialog saves what it shows into the shared record: note what each drew before, so
    // that a change reaching the transfers' uploads can be said.
    std::vector<CAnnotation> before;
    // Whole copies, because pointers to the shared records would show the values after the dialog
    // and no change could be seen.
    for (const auto& annotation : m_pApp->m_pAnnotations) {
        before.push_back(*annotation);
    }
    // On a cancel, or with no current annotation, the image is left untouched.
    if (!ShowAnnotationDialog() || m_pApp->m_pCurrentAnnotation == nullptr) {
        return false;
    }
    const CAnnotation& used = *m_pApp->m_pCurrentAnnotation;
    Annotate(used, image, false, *m_pApp);
    const auto was = std::find_if(before.begin(), before.end(), [&](const CAnnotation& a) {
        return SameRecordName(a.m_strName, used.m_strName);
    });
    // A name not found among the copies belongs to a new or renamed annotation. That case and an
    // unchanged drawing need no notice.
    if (was == before.end() || SameDrawing(*was, used)) {
        return true;
    }
    std::string users;
    for (const auto& transfer : m_pApp->m_pTransfers) {
        // Transfers that name the annotation but have annotating switched off are passed over. For
        // North and South the list reads 'North', 'South'.
        if (transfer->m_bAnnotate && SameRecordName(transfer->m_strAnnotation, used.m_strName)) {
            users += (users.empty() ? "'" : ", '") + transfer->m_strName + "'";
        }
    }
    if (!users.empty()) {
        m_prompt.Message("The annotation '" + used.m_strName +
                             "' was saved with these changes.\nThe transfers that draw it (" +
                             users + ") draw it so on every image they send from now on.",
                         MsgButtons::Ok, MsgIcon::Information);
    }
    return true;
}

// False before Start has made the controller, after Finish, and while a sending is under way.
bool CAppRunner::CanSendDisplayedImage() {
    return m_pSendController != nullptr && !m_pApp->m_bSending;
}

void CAppRunner::SendDisplayedImage(CTessivoDoc& document) {
    if (!CanSendDisplayedImage()) {
        return;
    }
    // Presents the document through the interface the free SendDisplayedImage takes. It holds only
    // a reference and asks the document at each call, so Path() after SaveAs gives the path the
    // document has then.
    class CShownDocument : public IDisplayedImage {
    public:
        explicit CShownDocument(CTessivoDoc& doc) : m_doc(doc) {}
        bool HasFile() const override { return m_doc.m_bHasFile != 0; }
        bool SaveAs() override { return m_doc.SaveImageAs(true); }
        std::string Path() const override { return m_doc.GetPathName().toStdString(); }

    private:
        CTessivoDoc& m_doc;
    } shown(document);
    ::SendDisplayedImage(*m_pApp, *m_pSendController, m_prompt, shown);
}
bool CAppRunner::ShowTransferDialog() {
    if (!m_pApp->m_pTransferDlg) {
        return false;
    }
    // The transfer dialog can open the annotation dialog on top of itself through this callback.
    CTransferDlg dialog(*m_pApp->m_pTransferDlg,
                        {[this] { return ShowAnnotationDialog(); }, &m_connectionTester},
                        m_pFrame.get());
    return dialog.exec() == QDialog::Accepted;
}

bool CAppRunner::ShowAnnotationDialog() {
    if (!m_pApp->m_pAnnotationDlg) {
        return false;
    }
    // The preview draws on the live video's latest frame, or on its sample without one.
    CAnnotationDlg::Services services;
    // Null when there is no live video.
    services.currentFrame = m_pVideo.get();
    // The parent is the modal dialog on top, if there is one. Opened from the transfer dialog,
    // this one would otherwise belong to the blocked main window and could end up behind it.
    CAnnotationDlg dialog(
        *m_pApp->m_pAnnotationDlg, services,
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_pFrame.get());
    return dialog.exec() == QDialog::Accepted;
}
