// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EnglishLocale.h"
#include "support/Modal.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Every test starts as on a fresh account: nothing remembered from another test.
// A window that the test waited for and that never came fails the test.
class FreshSettings : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        QSettings().clear();
        // Nor any picture written aside by another test's window.
        QDir data(qEnvironmentVariable("XDG_DATA_HOME"));
        data.removeRecursively();
        data.mkpath(QStringLiteral("."));
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& what : Zandrel::Testing::GiveUpWaiting())
            ADD_FAILURE() << "the test waited for " << what << ", which never came";
    }
};

} // namespace

// Widget tests run on Qt's offscreen platform: real widgets, no display.
// Its options (a screen of another DPI, say) may be given in QT_QPA_PLATFORM.
int main(int argc, char** argv)
{
    Zandrel::Testing::UseEnglishLocale();
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own settings are never read nor written.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    // Nor are pictures written aside found or left where the user's are.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("zandrel-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("zandrel-tests"));
    // After the printer: the end of a test reaches the listeners last to first, so
    // a window that never came fails the test before the printer reports it.
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
