// The save of the background at exit, beside the executable.
#pragma once

#include <QString>

#include "ui/background/background.h"

// Writes the background bitmap as BMP to path, if the bitmap exists. The old
// file is replaced only by a complete new one: on any failure it stays as it
// was. A read-only old file, or a folder that cannot be written, throws
// EFCreateError; a write that fails midway (disk full) throws EWriteError.
void SaveBackground(const TImage& image, const QString& path = SavedBackgroundPath());
