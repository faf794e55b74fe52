// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/DeferredFailureDevice.h"

namespace Zandrel {

DeferredFailureDevice::DeferredFailureDevice(QIODevice& target) : m_target(target)
{
    // Unbuffered hands each write straight to writeData, so Failed() is up to date without a
    // flush.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool DeferredFailureDevice::seek(qint64 position)
{
    // The base call keeps this device's own pos() moving even after the target has failed.
    QIODevice::seek(position);
    if (!m_failed && !m_target.seek(position))
        m_failed = true;
    return true;
}

qint64 DeferredFailureDevice::size() const
{
    return m_target.size();
}

qint64 DeferredFailureDevice::readData(char*, qint64)
{
    return -1;
}

qint64 DeferredFailureDevice::writeData(const char* data, qint64 length)
{
    // A short write counts as failed, and nothing is written to the target after it.
    if (!m_failed && m_target.write(data, length) != length)
        m_failed = true;
    return length;
}

} // namespace Zandrel
