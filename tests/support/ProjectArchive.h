// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/io/ZipReader.h"
#include "platform/io/ZipWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

namespace Zandrel::Testing {

// The image as PNG bytes, as a project file's canvas or thumbnail entry holds it.
inline QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The entries of a project file, so that tests can change them and put them together again.
struct ProjectEntries {
    QByteArray json;
    QByteArray canvas;
    QByteArray thumbnail;
};

inline ProjectEntries ReadEntries(QIODevice& device)
{
    Result<ZipReader> archive = ZipReader::Open(device);
    if (!archive)
        return {};
    const Result<QByteArray> json = archive.Value().Read(QStringLiteral("project.json"), 1 << 20);
    const Result<QByteArray> canvas = archive.Value().Read(QStringLiteral("canvas.png"), 1 << 20);
    const Result<QByteArray> thumbnail = archive.Value().Read(QStringLiteral("thumbnail.png"), 1 << 20);
    return ProjectEntries{json ? json.Value() : QByteArray(), canvas ? canvas.Value() : QByteArray(),
                          thumbnail ? thumbnail.Value() : QByteArray()};
}

inline ProjectEntries ReadEntries(const QString& fileName)
{
    QFile device(fileName);
    if (!device.open(QIODevice::ReadOnly))
        return {};
    return ReadEntries(device);
}

// A sound archive of the entries, as the program writes one; without the canvas if
// asked, with a thumbnail if one is given.
inline QByteArray ProjectArchive(const QByteArray& json, const QByteArray& canvas, bool withCanvas = true,
                                 const QByteArray& thumbnail = QByteArray())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter archive(buffer);
    archive.AddDeflated(QStringLiteral("project.json"), json);
    if (withCanvas)
        archive.AddStored(QStringLiteral("canvas.png"), [&canvas](QIODevice& entry) -> Status {
            entry.write(canvas);
            return {};
        });
    if (!thumbnail.isEmpty())
        archive.AddStored(QStringLiteral("thumbnail.png"), [&thumbnail](QIODevice& entry) -> Status {
            entry.write(thumbnail);
            return {};
        });
    archive.Finish();
    return bytes;
}

} // namespace Zandrel::Testing
