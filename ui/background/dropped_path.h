// What the window takes from a drop: the path of its first item.
#pragma once

#include <QByteArray>
#include <optional>

class QMimeData;

// The path of a drop's first item, whole and as the file system's bytes
// (the URL's percent-encoded bytes, whether they are UTF-8 or not); nothing
// when that item is no local file.
std::optional<QByteArray> FirstDroppedPath(const QMimeData& data);
