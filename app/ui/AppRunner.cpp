#include "app/ui/AppRunner.h"

#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

#include "annotation/Annotate.h"
#include "annotation/ui/AnnotationDlg.h"
#include "app/DriverCapture.h"
#include "app/SendController.h"
#include "app/SnappedImageSend.h"
#include "app/ui/LiveVideo.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScheduleHost.h"
#include "config/ui/TransferDlg.h"
#include "framework/StatusText.h"
#include "framework/ui/DocTemplate.h"
#include "resources/MenuResource.h"
#include "resources/ResourceIds.h"
#include "shell/ui/PhotoView.h"
#include "shell/ui/StartupSplash.h"
#include "shell/ui/TessivoDoc.h"

CAppRunner::CAppRunner(const QString& instanceName, CPromptService::Presenter presenter)
    : m_prompt("Tessivo", std::move(presenter)),
      m_guard(instanceName),
      m_app(std::make_unique<CTessivoApp>(*this, m_prompt)) {}

CAppRunner::~CAppRunner() {
    m_prompt.Shutdown();
    m_video.reset();
    m_template.reset();
    m_frame.reset();
}

int CAppRunner::Run(const std::vector<std::string>& args) {
    if (Start(args)) {
        QApplication::exec();
    }
    return Finish();
}

bool CAppRunner::Start(const std::vector<std::string>& args) {
    const CommandLine commandLine = ParseCommandLine(args);
    if (!m_app->InitInstance(commandLine)) {
        return false;
    }
    // The schedule bar's status field takes texts from any thread.
    IStatusText& status = m_frame->ScheduleView();
    m_pCapture =
        std::make_unique<CDriverCapture>(*m_app, status, m_prompt, commandLine.testPattern);
    CSendController::Windows windows;
    windows.captureConnected = [this] { return m_app->CaptureConnected(); };
    windows.captureReady = [this] { return m_video && m_video->CaptureReady(); };
    windows.snapToDocument = [this] {
        if (m_video) {
            m_video->SnapToDocument();
        }
    };
    windows.runTransferDialog = [this] { return ShowTransferDialog(); };
    windows.stopScheduleTimer = [this] { m_frame->ScheduleTimer().StopScheduleTimer(); };
    m_pSendController =
        std::make_unique<CSendController>(*m_app, m_prompt, status, *m_pCapture, windows);
    m_app->SetSendCommands(m_pSendController.get());
    // Once the window runs, so that start-up itself stays as it is.
    QTimer::singleShot(0, m_frame.get(), [this] { m_pCapture->Connect(); });
    return true;
}

int CAppRunner::Finish() {
    // No box may hold up exit from another thread from here on.
    m_prompt.Shutdown();
    const int code = m_app->ExitInstance();
    m_app->SetSendCommands(nullptr);
    m_pSendController.reset();
    m_pCapture.reset();
    m_video.reset();
    m_template.reset();
    m_frame.reset();
    return code;
}

bool CAppRunner::AcquireSingleInstance() {
    if (!m_guard.Acquire()) {
        return false;
    }
    m_guard.SetActivationHandler([this] {
        if (m_frame) {
            m_frame->BringForward();
        }
    });
    return true;
}

void CAppRunner::BringRunningInstanceForward() {
    m_guard.AskRunningToComeForward();
}

void CAppRunner::RegisterDocumentTemplate() {
    m_templateRegistered = true;
}

IMainWindow* CAppRunner::CreateMainWindow(bool showSplash) {
    CStartupSplash::EnableSplash(showSplash);
    m_frame = std::make_unique<CMainFrame>(*m_app);
    if (!m_frame->IsCreated()) {
        m_frame.reset();
        return nullptr;
    }
    m_prompt.SetParentWindow(m_frame.get());
    if (m_templateRegistered) {
        m_template = std::make_unique<CDocTemplate>(
            ids::IDR_TESSIVOTYPE, [this] { return std::make_unique<CTessivoDoc>(*this, m_prompt); },
            [this](CDocument& doc) {
                auto view = std::make_unique<CPhotoView>(static_cast<CTessivoDoc&>(doc), *this);
                view->SetContextMenu(
                    [this](const QPoint& at) { m_frame->ShowPopupMenu(PhotoViewPopupMenu(), at); });
                return view;
            },
            m_frame->MdiArea(), m_prompt);
        m_template->SetDocumentListener([this](CDocument&, bool opened) {
            m_app->SetOpenDocumentCount(m_app->m_nOpenDocs + (opened ? 1 : -1));
        });
    }
    m_frame->SetDropHandler([this](const std::string& path) { OpenDocumentFile(path); });
    m_frame->ScheduleHost().SetTransferDialog([this] { return ShowTransferDialog(); });
    return m_frame.get();
}

bool CAppRunner::OpenDocumentFile(const std::string& path) {
    return m_template != nullptr &&
           m_template->OpenDocumentFile(QString::fromStdString(path)) != nullptr;
}

std::vector<std::string> CAppRunner::ChooseFilesToOpen(const std::string& filter) {
    return m_openDialog.Choose(m_frame.get(), filter);
}

IAppHost::OpenResult CAppRunner::OpenWithDesktop(const std::string& target) {
    return ::OpenWithDesktop(target);
}

ILiveVideo* CAppRunner::CreateLiveVideo(bool testPattern) {
    if (!m_frame) {
        return nullptr;
    }
    m_video = std::make_unique<CLiveVideo>(*m_frame, m_prompt, *m_app->m_pOptions, testPattern);
    m_video->SetDocTemplate(m_template.get());
    return m_video.get();
}

void CAppRunner::WriteLog(const std::string& text) {
    m_app->WriteLog(text);
}

std::atomic<bool>& CAppRunner::SendFileMode() {
    return m_app->m_bSendFileMode;
}

void CAppRunner::RunProgressAnimation(const std::string& text) {
    if (m_frame) {
        m_frame->RunProgressAnimation(text);
    }
}

std::optional<SaveAsChoice> CAppRunner::ChooseSaveAsPath(int initialFilter) {
    const auto chosen = ChooseSavePath(m_frame.get(), CTessivoDoc::kSaveAsFilter, initialFilter);
    if (!chosen) {
        return std::nullopt;
    }
    return SaveAsChoice{chosen->first, chosen->second};
}

bool CAppRunner::AddCaptionTimeStamp(CDibBMP& image) {
    if (!ShowAnnotationDialog() || m_app->m_pCurrentAnnotation == nullptr) {
        return false;
    }
    Annotate(*m_app->m_pCurrentAnnotation, image, false, *m_app);
    return true;
}

bool CAppRunner::CanSendDisplayedImage() {
    return m_pSendController != nullptr && !m_app->m_bSending;
}

void CAppRunner::SendDisplayedImage(CTessivoDoc& document) {
    if (!CanSendDisplayedImage()) {
        return;
    }
    class CShownDocument : public IDisplayedImage {
    public:
        explicit CShownDocument(CTessivoDoc& doc) : m_doc(doc) {}
        bool HasFile() const override { return m_doc.m_bHasFile != 0; }
        bool SaveAs() override { return m_doc.SaveImageAs(); }
        std::string Path() const override { return m_doc.GetPathName().toStdString(); }

    private:
        CTessivoDoc& m_doc;
    } shown(document);
    ::SendDisplayedImage(*m_app, *m_pSendController, m_prompt, shown);
}
bool CAppRunner::ShowTransferDialog() {
    if (!m_app->m_pTransferDlg) {
        return false;
    }
    CTransferDlg dialog(*m_app->m_pTransferDlg,
                        {[this] { return ShowAnnotationDialog(); }, &m_connectionTester},
                        m_frame.get());
    return dialog.exec() == QDialog::Accepted;
}

bool CAppRunner::ShowAnnotationDialog() {
    if (!m_app->m_pAnnotationDlg) {
        return false;
    }
    // The preview draws on the live video's latest frame, or on its sample without one.
    CAnnotationDlg::Services services;
    services.currentFrame = m_video.get();
    CAnnotationDlg dialog(
        *m_app->m_pAnnotationDlg, services,
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_frame.get());
    return dialog.exec() == QDialog::Accepted;
}
