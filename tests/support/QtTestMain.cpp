// main() of the test binaries: a QApplication (offscreen platform) around GoogleTest, so widget,
// timer and cross-thread tests have an event loop to run, bound for calls posted to it.
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/UiThread.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    CUiThread uiThread;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
