// Where the pictures lie: the saved background QOBAGRP.bmp in the folder
// chosen once at start (beside the executable in the user's own folder that
// nobody else may write, else the user's data folder), the default picture
// QOBAG01.bmp beside the executable. Paths are the file system's bytes.
#pragma once

#include <QByteArray>

#include "ui/desktop/folders.h"

// The user's own folder for the saved background: $XDG_DATA_HOME/rumoka-calc,
// by default ~/.local/share/rumoka-calc (DataHome). Empty when there is no home.
QByteArray UserDataDir();
// The folder that holds the saved background: exeDir where it is this
// user's own folder, which neither group nor others may write, and the user
// may write into (a per-user install, the build tree); else userDir (a
// system-wide install, a shared tools folder, /tmp). exeDir also when
// userDir is empty.
QByteArray ChooseSavedBackgroundDir(const QByteArray& exeDir, const QByteArray& userDir);
// That choice for this run, made at the first call (at start) and kept.
QByteArray SavedBackgroundDir();
// "QOBAGRP.bmp" and "QOBAG01.bmp" in the given folder.
QByteArray SavedBackgroundPath(const QByteArray& dir = SavedBackgroundDir());
QByteArray DefaultPicturePath(const QByteArray& dir = ExecutableDir());
