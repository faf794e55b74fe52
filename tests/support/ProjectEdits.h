// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"
#include "support/ProjectArchive.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace Zandrel::Testing {

// A small saved project, taken apart so that cases can change it and put it together again.
struct Parts {
    QJsonObject json;
    QByteArray canvas;
};

inline Parts SavedParts(const QTemporaryDir& dir)
{
    auto project = MakeProject(60, 40);
    SetText(*project, QStringLiteral("ab"));
    Drag(*project, {5, 5}, {50, 30}, 12);
    project->FinishArray();
    // The pending glyphs turned and moved by the dynamics and laid by a pen: they keep four values more.
    TDrawingValues values = project->GetDrawingValues();
    values.stroke.dynamics.angleJitter = 10;
    values.stroke.dynamics.offsetJitter = 3;
    project->SetDrawingValues(values);
    PenDrag(*project, {5, 30}, {50, 5}, 12, 0.5, 1.0);
    const QString file = dir.filePath(QStringLiteral("valid.zandrel"));
    EXPECT_TRUE(TProjectFile::Save(*project, file));
    const ProjectEntries entries = ReadEntries(file);
    EXPECT_FALSE(entries.json.isEmpty() || entries.canvas.isEmpty());
    return Parts{QJsonDocument::fromJson(entries.json).object(), entries.canvas};
}

inline QByteArray Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Writes a file made by the test; whether all of it was written.
inline bool WriteFile(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// Sets the value at the path of keys and indexes.
inline QJsonValue With(QJsonValue value, QList<QVariant> path, const QJsonValue& replacement)
{
    if (path.isEmpty())
        return replacement;
    const QVariant key = path.takeFirst();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        array[key.toInt()] = With(array[key.toInt()], path, replacement);
        return array;
    }
    QJsonObject object = value.toObject();
    object[key.toString()] = With(object[key.toString()], path, replacement);
    return object;
}

// Files refused: each case's name, its bytes and what the reason says.
using RefusedCases = std::vector<std::tuple<const char*, QByteArray, const char*>>;

// Each file is refused, with the file's name and the reason, and nothing is made of
// it; a file manager asking for its thumbnail hears the same.
inline void ExpectRefused(const QTemporaryDir& dir, const RefusedCases& cases)
{
    for (const auto& [name, bytes, reason] : cases) {
        const QString file = dir.filePath(QStringLiteral("%1.zandrel").arg(name));
        ASSERT_TRUE(WriteFile(file, bytes)) << name;
        Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
        ASSERT_FALSE(opened) << name;
        EXPECT_TRUE(opened.ErrorMessage().contains(file)) << name << ": " << opened.ErrorMessage().toStdString();
        EXPECT_TRUE(opened.ErrorMessage().contains(QString::fromUtf8(reason)))
            << name << ": " << opened.ErrorMessage().toStdString();
        // A file manager asking for its thumbnail hears the same.
        const Result<QImage> thumbnail = TProjectFile::Thumbnail(file, 256);
        ASSERT_FALSE(thumbnail) << name;
        EXPECT_EQ(thumbnail.ErrorMessage(), opened.ErrorMessage()) << name;
    }
}

} // namespace Zandrel::Testing
