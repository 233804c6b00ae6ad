#pragma once
// Start-up waits for the device's first answer, and Help for the desktop's browser look-up, by
// turning the event loop: the order of their boxes stays, while the window (its timers, its
// painting) goes on.
#include <functional>

// Turns the event loop until done() holds. What done() waits for must post to the loop when it
// changes (an answer through PostToUi does), or the loop sleeps on.
void TurnEventsUntil(const std::function<bool()>& done);
