#pragma once
// The controls of a dialog under test, found by their ids; a missing one fails the test.
#include <gtest/gtest.h>

#include <QPushButton>

#include "framework/ui/DialogBinding.h"

template <class Widget>
Widget* Control(const QWidget& dialog, int id) {
    auto* control = FindControlAs<Widget>(dialog, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

inline void Click(const QWidget& dialog, int id) {
    Control<QPushButton>(dialog, id)->click();
}
