// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EnglishLocale.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Tests of the engine, on Qt's offscreen platform with no widgets at all.
int main(int argc, char** argv)
{
    Zandrel::Testing::UseEnglishLocale();
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
