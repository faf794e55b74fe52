// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer's mutations for project files. A byte changed in a project file mostly
// meets its archive's checksums, so most mutations take the archive apart, change
// one entry (the JSON as bytes, or by putting unusual values at random places in
// it; or the canvas or the kept thumbnail) and put a sound archive together again.
// The rest change the archive's own bytes.

#include "support/ProjectArchive.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>

using namespace Zandrel::Testing;

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

QJsonValue Unusual(std::mt19937& random)
{
    static const QJsonValue kValues[] = {
        0, -1, 1e9, -1e9, 1e300, 0.5, 16777217, -16777217, 4294967296.0, QStringLiteral("NaN"),
        QStringLiteral(""), QStringLiteral("#ffffffff"), QStringLiteral("#zz000000"), QString(5000, QLatin1Char('x')),
        true, QJsonValue(), QJsonArray(), QJsonObject(), QJsonArray{1, 2}, QJsonArray{QJsonArray()}};
    return kValues[random() % std::size(kValues)];
}

// The value with one place in it, chosen by a random walk, replaced or removed.
QJsonValue Replaced(const QJsonValue& value, std::mt19937& random, int depth = 0)
{
    if ((!value.isArray() && !value.isObject()) || random() % 4 == 0 || depth > 6)
        return Unusual(random);
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        if (array.isEmpty())
            return Unusual(random);
        const qsizetype at = qsizetype(random() % std::uint32_t(array.size()));
        array[at] = Replaced(array[at], random, depth + 1);
        return array;
    }
    QJsonObject object = value.toObject();
    if (object.isEmpty())
        return Unusual(random);
    const QString key = object.keys()[qsizetype(random() % std::uint32_t(object.size()))];
    object[key] = random() % 8 == 0 ? QJsonValue() : Replaced(object[key], random, depth + 1);
    if (object[key].isNull() && random() % 2)
        object.remove(key);
    return object;
}

// libFuzzer's own mutation of the bytes, with room for them to grow.
QByteArray Mutated(QByteArray bytes)
{
    if (bytes.isEmpty())
        bytes = QByteArray(1, '\0');
    const std::size_t size = std::size_t(bytes.size());
    bytes.resize(bytes.size() + 256 + bytes.size() / 4);
    bytes.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(bytes.data()), size, std::size_t(bytes.size()))));
    return bytes;
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    std::mt19937 random(seed);
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    ProjectEntries entries = random() % 5 ? ReadEntries(device) : ProjectEntries{};
    if (entries.json.isEmpty())
        return LLVMFuzzerMutate(data, size, maxSize);
    switch (random() % 8) {
    case 0:
    case 1:
    case 2:
        entries.json = Mutated(entries.json);
        break;
    case 3:
    case 4:
    case 5:
        entries.json = QJsonDocument(Replaced(QJsonDocument::fromJson(entries.json).object(), random).toObject())
                           .toJson(QJsonDocument::Compact);
        break;
    case 6:
        entries.canvas = Mutated(entries.canvas);
        break;
    default:
        // Also a file without a thumbnail, or one that gains one.
        entries.thumbnail = random() % 4 == 0 ? QByteArray()
                                              : Mutated(entries.thumbnail.isEmpty() ? entries.canvas : entries.thumbnail);
        break;
    }
    const QByteArray archive = ProjectArchive(entries.json, entries.canvas, !entries.canvas.isEmpty(), entries.thumbnail);
    if (std::size_t(archive.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, archive.constData(), std::size_t(archive.size()));
    return std::size_t(archive.size());
}
