#pragma once
// The application title: the caption of every error box. Kept apart from
// the application object, so that the error box reads it without depending
// on the application, which itself reports through the error box.

#include <QString>

// The program's own title: the window's caption, and the application title
// from the moment the start-up sets it.
QString ProgramTitle();

// The title as set; until it is set, the executable's file name cut at its
// first ".", with every character after the first in lower case
// ("rumoka-calc", "CALC.EXE" -> "Calc").
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The title made from an executable's path.
QString TitleFromExecutable(const QString& path);
