// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "Stylus.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace Zandrel {
namespace {

using namespace Testing;

// A real stylus (through the X server's test input driver, not a mouse) dragged
// across the canvas with its pressure rising from 0.2 to 1.0, size following the
// pressure from 20 % to 100 % of 40 points: in the saved project, the glyphs grow
// with the pressure, from about a third of the size to all of it.
TEST(PenE2e, RisingPressureLaysGrowingGlyphs)
{
    QTemporaryDir folder;
    Session session(folder.path(), "[drawing]\nfamily=DejaVu Sans\nsize=40\nkerning=10\n"
                                   "dynamics\\size\\source=1\ndynamics\\size\\minimum=20\n"
                                   "dynamics\\size\\maximum=100\n");
    ASSERT_TRUE(session.Start());
    Stylus pen(qEnvironmentVariable("ZANDREL_TEST_STYLUS"), QGuiApplication::primaryScreen()->size());
    ASSERT_TRUE(pen.IsConnected()) << qPrintable(pen.Problem());

    const QPoint origin = Desktop::Geometry(session.form).topLeft();
    const QList<QPoint> path = session.Path({100, 300}, {900, 300}, 40);
    std::vector<double> pressures;
    for (qsizetype i = 0; i < path.size(); ++i)
        pressures.push_back(0.2 + 0.8 * double(i) / double(path.size() - 1));
    ASSERT_TRUE(pen.Move(origin + path.front(), 0.0));
    ASSERT_TRUE(pen.Press(origin + path.front(), pressures.front()));
    for (qsizetype i = 1; i < path.size(); ++i)
        ASSERT_TRUE(pen.Move(origin + path[i], pressures[std::size_t(i)]));
    ASSERT_TRUE(pen.Release(origin + path.back()));

    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "p"));  // "Save &Project…"
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save Project", "pen"));
    const QString saved = folder.filePath("pen.zandrel");
    ASSERT_TRUE(WaitForFile(saved));
    const QJsonObject json = ProjectJson(saved);
    const QJsonArray fonts = json.value(QStringLiteral("fonts")).toArray();
    const QJsonArray pending = json.value(QStringLiteral("pending")).toArray();
    ASSERT_GE(pending.size(), 30) << "a glyph every 20 pixels of 800";
    std::vector<double> sizes;
    for (const QJsonValue& glyph : pending)
        sizes.push_back(fonts[glyph.toArray()[4].toInt()].toArray()[1].toDouble());
    std::cout << "pressures sent:";
    for (const double pressure : pressures)
        std::cout << ' ' << pressure;
    std::cout << "\nsizes read back (points):";
    for (const double size : sizes)
        std::cout << ' ' << size;
    std::cout << std::endl;
    for (std::size_t i = 1; i < sizes.size(); ++i)
        EXPECT_GE(sizes[i], sizes[i - 1]) << "glyph " << i;
    EXPECT_NEAR(sizes.front(), 40 * 0.36, 2.0) << "pressure 0.2: 20 % + 0.2 × 80 %";
    EXPECT_NEAR(sizes.back(), 40.0, 2.0);
}

} // namespace
} // namespace Zandrel
