// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/io/PngWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

namespace Zandrel::Testing {

// The image as our PNG writer writes it; a failed write fails the test that asked.
inline QByteArray Written(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const Status written = WritePng(image, buffer);
    EXPECT_TRUE(written) << (written ? "" : qPrintable(written.ErrorMessage()));
    return buffer.data();
}

} // namespace Zandrel::Testing
