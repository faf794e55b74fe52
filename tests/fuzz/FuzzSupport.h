#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <iterator>
#include <random>

namespace Zandrel::Fuzzing {

// Runs the step again and again for the seconds; how many times it ran.
template <typename Step>
long ForSeconds(int seconds, Step&& step)
{
    QElapsedTimer clock;
    clock.start();
    long runs = 0;
    for (; clock.elapsed() < seconds * 1000LL; ++runs)
        step();
    return runs;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A few random changes to the bytes: flipped bits, boundary numbers in what may be
// header fields, cuts, insertions, repeats and splices with another seed.
inline QByteArray Mutate(QByteArray bytes, const QList<QByteArray>& seeds, std::mt19937& random)
{
    auto below = [&random](qsizetype n) { return n <= 0 ? 0 : qsizetype(random() % std::uint32_t(n)); };
    const int steps = 1 + int(random() % 6);
    for (int step = 0; step < steps; ++step) {
        const qsizetype at = below(bytes.size());
        switch (random() % 8) {
        case 0:
            if (!bytes.isEmpty())
                bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
            break;
        case 1:
            if (!bytes.isEmpty())
                bytes[at] = char(random());
            break;
        case 2: {
            // A large or boundary number in a header field.
            static const std::uint32_t kValues[] = {0, 1, 0x7F, 0x80, 0xFF, 0x2710, 0x7FFF, 0x8000, 0xFFFF,
                                                    0x7FFFFFFF, 0xFFFFFFFF};
            const std::uint32_t value = kValues[random() % std::size(kValues)];
            const bool bigEndian = random() % 2;
            const int width = (random() % 2) ? 2 : 4;
            for (int i = 0; i < width && at + i < bytes.size(); ++i)
                bytes[at + i] = char(value >> (8 * (bigEndian ? width - 1 - i : i)));
            break;
        }
        case 3:
            bytes.truncate(at);
            break;
        case 4:
            bytes.remove(at, below(64) + 1);
            break;
        case 5:
            bytes.insert(at, QByteArray(below(64) + 1, char(random())));
            break;
        case 6: {
            const qsizetype from = below(bytes.size());
            bytes.insert(at, bytes.mid(from, below(256) + 1));
            break;
        }
        default: {
            const QByteArray& other = seeds[below(seeds.size())];
            bytes = bytes.left(at) + other.mid(below(other.size()));
            break;
        }
        }
    }
    return bytes;
}

} // namespace Zandrel::Fuzzing
