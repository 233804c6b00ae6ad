#pragma once
// The desktop's message boxes. A box asked for on the user-interface thread is shown at once; one
// asked for on another thread (the send thread) is shown by the user-interface thread while the
// asking thread waits, so the main window keeps running.
#include <QObject>
#include <QPointer>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/Prompt.h"
#include "framework/UiThread.h"

class QMessageBox;
class QWidget;

// The default presenter's box, not yet shown: text, caption, buttons, icon, with the first button
// as the default and the safe button answering Escape.
std::unique_ptr<QMessageBox> BuildMessageBox(const PromptRequest& request, QWidget* parent);

class CPromptService : public QObject, public IPrompt {
    Q_OBJECT
public:
    // Shows one box modally and returns its answer; runs on the user-interface thread.
    using Presenter = std::function<MsgResult(const PromptRequest&, QWidget* parent)>;

    // Must be made on the user-interface thread: that is where boxes are shown.
    explicit CPromptService(QString appTitle, Presenter presenter = {});
    ~CPromptService() override;

    // The owner of boxes asked for on the user-interface thread (normally the main window).
    void SetParentWindow(QWidget* parent);

    // No timeout: a user may take hours to answer. A caller waiting on another thread is released
    // by Shutdown (the destructor runs it); no call may begin once destruction has begun.
    MsgResult Show(const PromptRequest& request) override;

    // Exit has begun: every waiting and every later caller gets the safe answer at once, and no
    // further box is shown.
    void Shutdown();

private:
    struct Pending {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        MsgResult result = MsgResult::Ok;
        MsgButtons buttons = MsgButtons::Ok;
    };

    PromptRequest WithCaption(const PromptRequest& request) const;
    MsgResult Present(const PromptRequest& request, QWidget* parent);
    void PresentFor(const std::shared_ptr<Pending>& pending, const PromptRequest& request);
    static void Answer(Pending& pending, MsgResult result);

    const QString m_strAppTitle;
    const Presenter m_presenter;
    QPointer<QWidget> m_pParent;

    std::mutex m_mutex;
    bool m_bShutdown = false;
    std::vector<std::shared_ptr<Pending>> m_pending;
    CUiPoster m_poster;
};
