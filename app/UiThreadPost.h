#pragma once
// The window's thread as the capture thread reaches it: answers run there in the order posted.
// Start-up waits for the device's first answer by turning the event loop, so its boxes keep their
// order while the window (its timers, its painting) goes on.
#include <functional>

// Runs fn on the event loop's thread (the framework's PostToUi); dropped at exit.
void PostToUiThread(std::function<void()> fn);
// Turns the event loop until done() holds.
void TurnEventsUntil(const std::function<bool()>& done);
