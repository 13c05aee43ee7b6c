// The save of the background at exit, beside the executable or in the
// user's data folder.
#pragma once

#include <QByteArray>

#include "ui/background/background_image.h"
#include "ui/background/picture_paths.h"

// Writes the background bitmap as BMP to path, if the bitmap exists. The old
// file is replaced only by a complete new one: on any failure it stays as it
// was. A read-only old file, or a folder that cannot be written, throws
// FileCreateError; a write that fails midway (disk full) throws WriteError.
void SaveBackground(const BackgroundImage& image, const QByteArray& path = SavedBackgroundPath());
// The save at program end: SaveBackground into dir, which is first made,
// with any missing parent, private to the user (0700), if the bitmap exists.
// A folder that cannot be made fails as the save into it does.
void SaveBackgroundForNextStart(const BackgroundImage& image, const QByteArray& dir = SavedBackgroundDir());
