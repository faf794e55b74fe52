#include <QApplication>

#include <gtest/gtest.h>

// Engine and widget tests run on Qt's offscreen platform: real widgets, no display.
// Its options (a screen of another DPI, say) may be given in QT_QPA_PLATFORM.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
