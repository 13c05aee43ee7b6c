#pragma once
// The application title: the caption of every error box. Kept apart from
// the application object, so that the error box reads it without depending
// on the application, which itself reports through the error box.

#include <QString>

// The title as set; until it is set, the executable's file name cut at its
// first "." and capitalised ("rumoka-calc" -> "Rumoka-calc").
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The title made from an executable's path.
QString TitleFromExecutable(const QString& path);
