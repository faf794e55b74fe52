#include <QGuiApplication>

#include <gtest/gtest.h>

// End-to-end tests run on a real X server (Xvfb) and take their screenshots from it.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
