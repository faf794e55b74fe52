#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace Zandrel {

Status WriteAtomically(const QString& fileName, const std::function<Status(QIODevice&)>& encode)
{
    QSaveFile file(fileName);
    // A writable file in a folder where no new file can be made is written in place.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that every write reports its own failure: the last piece, left
    // in a buffer, would be flushed inside commit(), which does not report it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, file.errorString())};
    const Status encoded = encode(file);
    if (!encoded) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : encoded.ErrorMessage();
        file.cancelWriting();
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, reason)};
    }
    if (!file.commit())
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, file.errorString())};
    return {};
}

} // namespace Zandrel
