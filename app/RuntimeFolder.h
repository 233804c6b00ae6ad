#pragma once
// Where a user's running programs leave their locks and sockets.
#include <QString>

// The per-user runtime folder; without one, ".run" in the base folder when that is the user's
// own, else a folder of our own in the temporary folder. Empty when none is private to this
// user (so what lies there could be taken by another first).
QString PrivateRuntimeFolder();
