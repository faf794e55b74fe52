// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "engine/core/ProjectLimits.h"
#include "engine/project/TProject.h"
#include "platform/widgets/DrawingArea.h"
#include "support/Families.h"
#include "support/Modal.h"
#include "tools/FormSetup.h"

#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

// Copies of one glyph off the canvas: a project of a million of them takes little memory and paints nothing.
Stroke Copies(std::int64_t count)
{
    return Stroke(std::size_t(count), TSymbol(QStringLiteral("a"), -900, -900, 0.0f, QBrush(Qt::black),
                                              Font(TestFamilies().front(), 10.0f)));
}

class Limits : public testing::Test {
protected:
    void SetUp() override
    {
        AcceptNewDialog(300, 200);
        form = std::make_unique<Form1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        area = form->GetDrawingArea();
    }
    TProject& project() const { return *form->GetProject(); }
    QString status() const { return form->statusBar()->currentMessage(); }

    std::unique_ptr<Form1> form;
    DrawingArea* area = nullptr;
};

// A drag that reaches the glyph limit lays what fits, says why it stops in the
// status bar, and ends with the release as any other.
TEST_F(Limits, LayingStopsAtTheGlyphLimitWithAMessage)
{
    project().Restore({}, {Copies(kMaxProjectGlyphs - 2)}, project().GetContinuation(), project().GetView());
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 100));
    for (int x = 40; x <= 280; x += 20)
        QTest::mouseMove(area, QPoint(x, 100));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(280, 100));
    EXPECT_FALSE(form->GetMouse().GetLMB());
    EXPECT_EQ(project().GetGlyphCount(), kMaxProjectGlyphs);
    EXPECT_EQ(project().GetArray().size(), 2u);
    EXPECT_TRUE(status().contains(QLatin1String("1000000 glyphs"))) << status().toStdString();
    EXPECT_EQ(project().GetHistory()->count(), 1);
}

// Finishing a text past the stroke limit leaves it pending and says why in the status bar.
TEST_F(Limits, FinishingStopsAtTheStrokeLimitWithAMessage)
{
    project().Restore({}, std::vector<Stroke>(std::size_t(kMaxFinishedStrokes), Copies(1)),
                      project().GetContinuation(), project().GetView());
    // A click lays the pending text, as a user would before finishing it.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(150, 100));
    ASSERT_EQ(project().GetArray().size(), 1u);
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(project().GetArray().size(), 1u);
    EXPECT_EQ(project().GetArrayList().size(), std::size_t(kMaxFinishedStrokes));
    EXPECT_TRUE(status().contains(QLatin1String("100000 finished texts"))) << status().toStdString();
}

} // namespace
} // namespace Zandrel
