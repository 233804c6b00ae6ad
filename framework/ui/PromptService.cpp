#include "framework/ui/PromptService.h"

#include <QMessageBox>
#include <QThread>
#include <algorithm>

namespace {

QMessageBox::StandardButton ToButton(MsgResult result) {
    switch (result) {
        case MsgResult::Ok:
            return QMessageBox::Ok;
        case MsgResult::Cancel:
            return QMessageBox::Cancel;
        case MsgResult::Yes:
            return QMessageBox::Yes;
        case MsgResult::No:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton FirstButton(MsgButtons buttons) {
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? QMessageBox::Yes
                                                                              : QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Stop:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

MsgResult ShowMessageBox(const PromptRequest& request, QWidget* parent) {
    std::unique_ptr<QMessageBox> box = BuildMessageBox(request, parent);
    box->exec();
    switch (box->standardButton(box->clickedButton())) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            // Closed without a button (the application quit under it).
            return SafeAnswer(request.buttons);
    }
}

}  // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const PromptRequest& request, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setText(QString::fromStdString(request.text));
    box->setWindowTitle(QString::fromStdString(request.caption));
    box->setIcon(IconOf(request.icon));
    box->setStandardButtons(ButtonsOf(request.buttons));
    box->setDefaultButton(FirstButton(request.buttons));
    box->setEscapeButton(ToButton(SafeAnswer(request.buttons)));
    return box;
}

CPromptService::CPromptService(QString appTitle, Presenter presenter)
    : m_strAppTitle(std::move(appTitle)),
      m_presenter(presenter ? std::move(presenter) : Presenter(ShowMessageBox)) {}

CPromptService::~CPromptService() {
    Shutdown();
}

void CPromptService::SetParentWindow(QWidget* parent) {
    m_pParent = parent;
}

PromptRequest CPromptService::WithCaption(const PromptRequest& request) const {
    PromptRequest shown = request;
    if (shown.caption.empty()) {
        shown.caption = m_strAppTitle.toStdString();
    }
    return shown;
}

MsgResult CPromptService::Show(const PromptRequest& request) {
    const PromptRequest shown = WithCaption(request);
    if (QThread::currentThread() == thread()) {
        {
            std::lock_guard lock(m_mutex);
            if (m_bShutdown) {
                return SafeAnswer(request.buttons);
            }
        }
        return Present(shown, m_pParent.data());
    }

    auto pending = std::make_shared<Pending>();
    pending->buttons = request.buttons;
    {
        std::lock_guard lock(m_mutex);
        if (m_bShutdown) {
            return SafeAnswer(request.buttons);
        }
        m_pending.push_back(pending);
        // Posted under the lock, so the service cannot be destroyed meanwhile. The call is
        // dropped with the service if it goes first; Shutdown answers then.
        if (!m_poster.Post([this, pending, shown] { PresentFor(pending, shown); })) {
            std::erase(m_pending, pending);
            return SafeAnswer(request.buttons);
        }
    }

    // From here on only the shared state is touched: the service may be gone when we wake.
    std::unique_lock lock(pending->mutex);
    pending->answered.wait(lock, [&] { return pending->done; });
    return pending->result;
}

void CPromptService::PresentFor(const std::shared_ptr<Pending>& pending,
                                const PromptRequest& request) {
    {
        std::lock_guard lock(pending->mutex);
        if (pending->done) {
            return;
        }
    }
    // The box's event loop may destroy the service; the asker is answered all the same.
    const QPointer<CPromptService> self(this);
    // Owned by the desktop: the asking thread has no window of its own.
    const MsgResult result = Present(request, nullptr);
    if (self) {
        std::lock_guard lock(m_mutex);
        std::erase(m_pending, pending);
    }
    Answer(*pending, result);
}

MsgResult CPromptService::Present(const PromptRequest& request, QWidget* parent) {
    // The glib event dispatcher delivers the events already queued behind the one being handled
    // only after a new post: without one, a second thread's box or a status text would wait until
    // this box is closed.
    PostToUi([] {});
    // Copy: the box's own event loop may destroy the service.
    const Presenter presenter = m_presenter;
    return presenter(request, parent);
}

void CPromptService::Answer(Pending& pending, MsgResult result) {
    std::lock_guard lock(pending.mutex);
    if (pending.done) {
        return;  // Shutdown came first; its answer stands.
    }
    pending.result = result;
    pending.done = true;
    pending.answered.notify_all();
}

void CPromptService::Shutdown() {
    std::vector<std::shared_ptr<Pending>> waiting;
    {
        std::lock_guard lock(m_mutex);
        m_bShutdown = true;
        waiting.swap(m_pending);
    }
    for (const auto& pending : waiting) {
        Answer(*pending, SafeAnswer(pending->buttons));
    }
}
