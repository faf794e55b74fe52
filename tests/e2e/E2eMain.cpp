// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EnglishLocale.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// The test program's own platform: X when its screenshots come from an X server,
// none of its own when a compositor's tools take them.
int main(int argc, char** argv)
{
    Zandrel::Testing::UseEnglishLocale();
    qputenv("QT_QPA_PLATFORM", ZANDREL_E2E_PLATFORM);
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
