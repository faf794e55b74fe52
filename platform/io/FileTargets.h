// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Result.h"

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace Zandrel {

// Whether a symbolic link at a path is followed. A file the user chose is reached
// through a link as desktop programs reach it; a file the program names itself (a
// picture written aside, a thumbnail asked for) is not: reading refuses a link,
// and writing replaces the link rather than its target, which no one chose.
enum class Links { Followed, NotFollowed };

// Why nothing may be written at the path, if something is there that a save would
// destroy or never reach: a folder, a device, a named pipe or a socket.
std::optional<QString> WriteRefusal(const QString& fileName, Links links);

// The path's regular file opened for reading, or why there is none: no such file,
// a name that is not UTF-8, a folder, a device, a named pipe (never waited on).
Result<std::unique_ptr<QFile>> OpenForReading(const QString& fileName, Links links = Links::Followed);

// Makes the folder, and each missing folder above it, readable by its owner alone,
// as the folders of the desktop's base directories are made; the folder itself is
// made so if it was there already.
Status MakePrivateFolder(const QString& path);

} // namespace Zandrel
