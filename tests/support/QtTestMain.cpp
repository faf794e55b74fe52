#include <QApplication>

#include <gtest/gtest.h>

// Engine and widget tests run on Qt's offscreen platform: real widgets, no display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
