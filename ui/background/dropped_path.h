// What the window takes from a drop: the path of its first item.
#pragma once

#include <QString>
#include <optional>

class QMimeData;

// The path of a drop's first item, cut to its first 254 UTF-16 code units
// (never inside a surrogate pair); nothing when that item is no local file.
std::optional<QString> FirstDroppedPath(const QMimeData& data);
