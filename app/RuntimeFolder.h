#pragma once
// Where a user's running programs leave their locks and sockets: a folder that no other user can
// make first, enter or replace, so that nobody else can take a lock's place and switch the
// one-instance rule off.
#include <QString>
#include <string>

struct RuntimeFolder {
    // Empty when there is no such folder.
    QString strPath;
    // Why not, when a folder was there but could be another user's: for the user to mend.
    std::string strProblem;
};

// The session's runtime folder (XDG_RUNTIME_DIR) when it is private; else ".run" in the base
// folder when the base folder is the user's own and no one else may write to it; else
// "tessivo-run" in the user's cache folder under the same rule. make: the caller is about to
// run anyway, so a base folder or cache folder not made yet is made; otherwise nothing is made.
RuntimeFolder FindRuntimeFolder(bool make);
// The same without the session's folder: the one every program of this user and base folder
// finds, whatever its environment (a start from cron has no session).
RuntimeFolder FindOwnFolder(bool make);
// The session's runtime folder when it is private, else empty.
QString SessionFolder();
// "tessivo-run" in the user's cache folder, under the same rule: one for all of the user's base
// folders.
RuntimeFolder FindUserFolder(bool make);
// The folder alone.
QString PrivateRuntimeFolder(bool make);
