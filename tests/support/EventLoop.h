#pragma once
// Runs the event loop until the condition holds or the deadline passes; true when it held.
#include <QEventLoop>
#include <QTimer>
#include <functional>

inline bool SpinUntil(const std::function<bool()>& done, int deadlineMilliseconds = 10000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(deadlineMilliseconds, &loop, &QEventLoop::quit);
    if (!done()) {
        loop.exec();
    }
    return done();
}
