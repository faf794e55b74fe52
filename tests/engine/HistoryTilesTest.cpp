// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "platform/graphics/Graphics.h"
#include "support/EngineFixtures.h"
#include "support/PixelCompare.h"

#include <QPainter>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace Zandrel {
namespace {

using namespace Testing;

// The tiles kept for a change are exchanged only into the state they were made
// for: a walk of steps, undos and redos, with steps made after undoing (so that
// removing a stroke meets tiles kept for another), pans that move the layers'
// region and zooms that halve them, shows at every point what drawing every glyph shows.
TEST(HistoryTiles, AreExchangedOnlyIntoTheStateTheyWereKeptFor)
{
    for (const double ratio : {1.0, 1.5}) {
        const std::uint32_t seed = RandomSeed();
        SCOPED_TRACE("ratio " + std::to_string(ratio) + ", ZANDREL_TEST_SEED=" + std::to_string(seed));
        std::mt19937 random(seed);
        auto project = SmallCanvas(false);
        SetText(*project, QStringLiteral("Kept tiles fit only their own state. "));
        const QSize screen(400, 300);
        PaintFromCaches(*project, screen, ratio);
        QUndoStack& history = *project->GetHistory();
        auto at = [&random](int bound) { return int(random() % unsigned(bound)); };
        for (int i = 0; i < 120; ++i) {
            const int choice = at(10);
            std::string what;
            if (choice < 3) {
                what = "draw";
                Drag(*project, {at(400), at(300)}, {at(400), at(300)}, 6);
            } else if (choice == 3) {
                what = "finish";
                project->FinishArray();
            } else if (choice == 4) {
                what = "remove";
                project->RemoveLastArray();
            } else if (choice == 5) {
                what = at(4) == 0 ? "render" : "cancel";
                if (what == "render")
                    ASSERT_TRUE(project->WriteArrays());
                else
                    project->CancelArray();
            } else if (choice <= 7) {
                what = "undo";
                history.undo();
            } else if (choice == 8) {
                what = "redo";
                history.redo();
            } else if (at(2) == 0) {
                what = "pan";
                project->Move(at(900) - 450, at(700) - 350);
            } else {
                // Shown once, halved and rough, so that the next step meets rough tiles.
                project->ZoomAbout(at(2) == 0 ? 0.5 : 1.0, QPoint(200, 150));
                QImage shown(screen * ratio, QImage::Format_ARGB32_Premultiplied);
                shown.setDevicePixelRatio(ratio);
                QPainter painter(&shown);
                Graphics graphics(painter);
                project->Paint(graphics, QRect(QPoint(0, 0), screen));
                continue;
            }
            ASSERT_LE(MaxChannelDifference(PaintFromCaches(*project, screen, ratio),
                                           PaintProject(*project, screen, ratio)),
                      2)
                << "after step " << i << ", " << what;
        }
    }
}

} // namespace
} // namespace Zandrel
