// Where the pictures lie: the saved background QOBAGRP.bmp in the folder
// chosen once at start (beside the executable where it may be written, else
// the user's data folder), the default picture QOBAG01.bmp beside the
// executable.
#pragma once

#include <QString>

#include "ui/desktop/folders.h"

// The user's own folder for the saved background: $XDG_DATA_HOME/rumoka-calc,
// by default ~/.local/share/rumoka-calc (DataHome). Empty when there is no home.
QString UserDataDir();
// The folder that holds the saved background: exeDir where this user may
// write into it (a per-user install, the build tree), else userDir (a
// system-wide install, whose folder belongs to root). exeDir also when
// userDir is empty.
QString ChooseSavedBackgroundDir(const QString& exeDir, const QString& userDir);
// That choice for this run, made at the first call (at start) and kept.
QString SavedBackgroundDir();
// "QOBAGRP.bmp" and "QOBAG01.bmp" in the given folder.
QString SavedBackgroundPath(const QString& dir = SavedBackgroundDir());
QString DefaultPicturePath(const QString& dir = ExecutableDir());
