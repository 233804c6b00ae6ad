// main() of the test binaries: a QApplication (offscreen platform) around GoogleTest, so widget,
// timer and cross-thread tests have an event loop to run, bound for calls posted to it.
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/UiThread.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the cases, as the build does to name them, needs no application (whose start-up
    // would speak of a missing runtime folder in every build).
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    CUiThread uiThread;
    return RUN_ALL_TESTS();
}
