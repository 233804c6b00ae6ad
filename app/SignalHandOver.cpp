/*
 * Moves each signal from the watch's thread to the UI thread through the poster, then ends or
 * reloads the program there.
 */
#include "app/SignalHandOver.h"

#include <csignal>

#include "app/TessivoApp.h"

CSignalHandOver::CSignalHandOver(ISignalWatch& watch, CTessivoApp& app, std::function<void()> end,
                                 std::function<void()> reload)
    : m_watch(watch),
      m_app(app),
      m_end(std::move(end)),
      m_reload(std::move(reload)),
      m_taken(
          watch, [this](int signal) { m_poster.Post([this, signal] { OnUiThread(signal); }); },
          [&app](const std::string& line) { app.WriteLastWords(line); }) {}

void CSignalHandOver::NoteEnd() {
    // Both a program's early check and the posted signal can get here; the flag keeps the line
    // single, and it names the first termination signal.
    if (!m_bEndNoted && EndAsked()) {
        m_bEndNoted = true;
        m_app.WriteLog(SignalEndingText(m_watch.EndAsked()));
    }
}

void CSignalHandOver::OnUiThread(int signal) {
    if (signal == SIGHUP && m_reload) {
        m_reload();
        return;
    }
    // EndAsked stays 0 for SIGHUP, so NoteEnd would write nothing.
    if (signal == SIGHUP) {
        m_app.WriteLog(SignalEndingText(signal));
    } else {
        NoteEnd();
    }
    m_end();
}
