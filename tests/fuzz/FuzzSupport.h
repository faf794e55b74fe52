// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Zandrel::Fuzzing {

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The folder of this process's files, removed at its end; the input being tried is
// always in the file named at the start, so that a run that hangs leaves it to see.
inline QString WorkFile(const QString& name)
{
    static QTemporaryDir work;
    if (!work.isValid())
        std::abort();
    const QString path = work.filePath(name);
    std::printf("%s: %s\n", qPrintable(name), qPrintable(path));
    return path;
}

// The offscreen platform and no messages: what the engine needs of Qt Gui, made
// once for the process, with no window system and nothing printed at each input.
inline void StartQuietGui(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace Zandrel::Fuzzing
