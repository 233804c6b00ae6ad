#pragma once
// The process's signals handed to a program's UI thread for as long as this lives. A
// termination signal writes its line to the log and calls end there; SIGHUP calls reload there,
// or end when the program reads nothing again. If the program has not ended in time, the
// watch's last line goes to the log before the process ends at once. Made and destroyed on the
// UI thread, after the application object and before it goes.
#include <functional>

#include "app/SignalWatch.h"
#include "framework/UiThread.h"

class CTessivoApp;

class CSignalHandOver {
public:
    CSignalHandOver(ISignalWatch& watch, CTessivoApp& app, std::function<void()> end,
                    std::function<void()> reload = {});

    // A termination signal came, whether or not it has reached the UI thread yet.
    bool EndAsked() const { return m_watch.EndAsked() != 0; }
    // The ending line in the log, once; for a program that finds EndAsked before its event loop
    // runs. UI thread.
    void NoteEnd();

private:
    void OnUiThread(int signal);

    ISignalWatch& m_watch;
    CTessivoApp& m_app;
    std::function<void()> m_end;
    std::function<void()> m_reload;
    bool m_bEndNoted = false;
    CUiPoster m_poster;
    // Last, so that it goes first: no signal is posted once the poster is gone.
    CTakenSignals m_taken;
};
