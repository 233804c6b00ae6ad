#pragma once
// Answers of the capture thread to the test's own event loop, as the program posts them to its
// window's thread.
#include <QCoreApplication>
#include <functional>

inline void PostToTestWindow(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}
