#include "app/ui/AppRunner.h"

#include <QApplication>
#include <QFileInfo>

#include "annotation/ui/AnnotationDlg.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScheduleHost.h"
#include "config/ui/TransferDlg.h"
#include "framework/ui/DocTemplate.h"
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
    return m_app->InitInstance(ParseCommandLine(args));
}

int CAppRunner::Finish() {
    // No box may hold up exit from another thread from here on.
    m_prompt.Shutdown();
    const int code = m_app->ExitInstance();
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
            ids::IDR_TESSIVOTYPE, [] { return std::make_unique<CTessivoDoc>(); },
            [](CDocument& doc) {
                return std::make_unique<CPhotoView>(static_cast<CTessivoDoc&>(doc));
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
    // No live-video window yet to give the preview its frame: the preview uses its sample.
    CAnnotationDlg dialog(
        *m_app->m_pAnnotationDlg, {},
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_frame.get());
    return dialog.exec() == QDialog::Accepted;
}
