// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Zandrel {
namespace {

using namespace Testing;

// Checks how a project turns points into a stroke of glyphs: the angle, position, size, spacing
// and colour of each glyph, and the characters it takes from the text to lay. The tests build a
// project, set its drawing values or text, lay glyphs with AddToArray or a simulated drag, and
// read them back through GetArray. Order matters throughout, since each glyph laid uses up text or
// moves the stroke's size, colour and spacing on for the next one. CancelArray and FinishArray end
// a stroke, so what is laid afterwards starts afresh.
struct AngleCase {
    int x;
    int y;
    float expected;
};

TEST(GetAngle, DirectionFromTheOriginCountedCounterClockwise)
{
    // Canvas y grows downwards, so a point above the origin has a negative y: (10, -10) is up and
    // to the right, 45 degrees. (3, -4) gives atan(4/3), about 53.13. Two equal points have no
    // direction, and the answer for them is 0.
    const AngleCase cases[] = {
        {10, 0, 0.0f},     {10, -10, 45.0f},  {0, -10, 90.0f},  {-10, -10, 135.0f}, {-10, 0, 180.0f},
        {-10, 10, 225.0f}, {0, 10, 270.0f},   {10, 10, 315.0f}, {3, -4, 53.13f},    {0, 0, 0.0f},
        // Long pans: the squares no longer fit in 32 bits.
        {50000, -50000, 45.0f}, {-2000000000, 0, 180.0f},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(TProject::GetAngle(0, 0, c.x, c.y), c.expected, 0.005f) << c.x << ", " << c.y;
}

TEST(GetAngle, ThreePointFormFollowsTheChordAndLaidGlyphsAreNegated)
{
    // The chord runs from the first point to the third, here (0, 0) to (20, 10): 26.57 degrees
    // below the x axis, which counted counterclockwise is 360 - 26.57 = 333.43.
    EXPECT_NEAR(TProject::GetAngle(0, 0, 10, 0, 20, 10), 333.43f, 0.005f);
    // The middle point has no influence, however far off the chord it lies.
    EXPECT_EQ(TProject::GetAngle(0, 0, 99, -37, 20, 10), TProject::GetAngle(0, 0, 20, 10));

    auto project = MakeProject(100, 100);
    project->AddToArray(0, 0);
    EXPECT_EQ(project->GetArray()[0].GetAngle(), 0.0f);
    project->AddToArray(10, 0);
    project->AddToArray(20, 10);
    const Stroke& stroke = project->GetArray();
    EXPECT_EQ(stroke[0].GetAngle(), 0.0f);
    // A glyph between two others is turned along the chord of its neighbours, so laying the third
    // glyph settles the angle of the second. The last glyph has only the one before it: (10, 0) to
    // (20, 10) is 315, stored negated.
    EXPECT_NEAR(stroke[1].GetAngle(), -333.43f, 0.005f);
    EXPECT_NEAR(stroke[2].GetAngle(), -315.0f, 0.005f);

    // Back at the last but one glyph: the neighbours of the last glyph coincide.
    project->AddToArray(10, 0);
    // The glyph at (20, 10) now has (10, 0) on both sides, so its chord has no length and its
    // angle falls back to 0.
    EXPECT_EQ(project->GetArray()[2].GetAngle(), 0.0f);
}

TEST(GetOffsetFromLastPoint, MeasuresInCanvasCoordinates)
{
    auto project = MakeProject(300, 300);
    project->Move(10, 20);
    project->AddToArray(110, 120);
    // With the view moved by (10, 20) the glyph lies at canvas (100, 100) and the pointer at (103,
    // 104): a 3-4-5 triangle.
    EXPECT_EQ(project->GetOffsetFromLastPoint(113, 124), 5.0f);
    // Moves add up: the view is now at (-30, 27) in total, so the pointer's new position (73, 131)
    // is again canvas (103, 104).
    project->Move(-40, 7);
    EXPECT_EQ(project->GetOffsetFromLastPoint(113 - 40, 124 + 7), 5.0f);
    // Far beyond 46,340 pixels the distance stays right.
    EXPECT_NEAR(project->GetOffsetFromLastPoint(50100 - 30, 50100 + 27), 70710.68f, 0.01f);
}

class StrokeLayout : public testing::Test {
protected:
    void SetUp() override
    {
        project = MakeProject(2000, 2000);
    }

    void SetColor(QColor color)
    {
        ChangeValues(*project, [color](TDrawingValues& values) { values.color = color; });
    }
    void SetColorMode(EnumColorMode mode)
    {
        ChangeValues(*project, [mode](TDrawingValues& values) { values.colorMode = mode; });
    }
    void SetLineMode(EnumLineMode mode)
    {
        ChangeValues(*project, [mode](TDrawingValues& values) { values.lineMode = mode; });
    }

    // Calls AddToArray directly, so each call lays a glyph even where the 5 pixel step is shorter
    // than the project's current distance. Positions run on from one call to the next and across
    // strokes, and may pass the edge of the canvas.
    void Lay(int glyphs)
    {
        for (int i = 0; i < glyphs; ++i) {
            project->AddToArray(next, 500);
            next += 5;
        }
    }

    // Counted from 1, so that Glyph(7) reads as the seventh glyph laid.
    const TSymbol& Glyph(int oneBased) const { return project->GetArray().at(oneBased - 1); }

    std::unique_ptr<TProject> project;
    int next = 10;
};

TEST_F(StrokeLayout, BeginModeStartsLargeThenKeepsTheSeventhSpacing)
{
    // A distance that no size below would give, so the first check shows that Begin mode replaces
    // it.
    project->SetDistance(50.0f);
    SetLineMode(EnumLineModeBegin);
    // Multiples of the font size 14, from seven times down to once. The spacing is a third of the
    // glyph's size: 98 / 3 = 32.67, and 14 / 3 = 4.67.
    const float sizes[] = {98, 84, 70, 56, 42, 28, 14};
    const float spacings[] = {32.67f, 28.0f, 23.33f, 18.67f, 14.0f, 9.33f, 4.67f};
    for (int i = 0; i < 7; ++i) {
        Lay(1);
        EXPECT_EQ(Glyph(i + 1).GetFont().GetSize(), sizes[i]) << i;
        EXPECT_NEAR(project->GetDistance(), spacings[i], 0.005f) << i;
    }
    // From the eighth glyph on the project's own font is used, while the distance stays at what
    // the seventh left.
    Lay(3);
    EXPECT_EQ(Glyph(8).GetFont().GetSize(), project->GetFont().GetSize());
    EXPECT_EQ(Glyph(10).GetFont().GetFamily(), project->GetFont().GetFamily());
    EXPECT_NEAR(project->GetDistance(), 4.67f, 0.005f);
}

TEST_F(StrokeLayout, GradientSizeGrowsByATenthPerGlyphUpToItsBound)
{
    SetLineMode(EnumLineModeGradient);
    // Each step adds a tenth of the base size, 1.4 points for 14, rather than a tenth of the
    // previous glyph's size, which would give 16.94 for the third.
    const float sizes[] = {14.0f, 15.4f, 16.8f, 18.2f, 19.6f, 21.0f};
    const float spacings[] = {4.67f, 5.13f, 5.6f, 6.07f, 6.53f, 7.0f};
    for (int i = 0; i < 6; ++i) {
        Lay(1);
        EXPECT_NEAR(Glyph(i + 1).GetFont().GetSize(), sizes[i], 0.0005f) << i;
        EXPECT_NEAR(project->GetDistance(), spacings[i], 0.005f) << i;
    }

    // A long stroke stops growing at 1400 points, and the spacing follows the bound.
    UseSize(*project, 200);
    // Eighty steps of a tenth of 200 are 1600 points, enough to reach the bound; the spacing then
    // is 1400 / 3 = 466.67.
    Lay(80);
    EXPECT_EQ(project->GetArray().back().GetFont().GetSize(), 1400.0f);
    EXPECT_NEAR(project->GetDistance(), 466.67f, 0.005f);
}

TEST_F(StrokeLayout, GradientColourCountsUpByFiveAndWrapsToOpaque)
{
    SetColorMode(EnumColorModeGradient);
    SetColor(Qt::black);
    Lay(53);
    EXPECT_EQ(Glyph(1).GetBrush().color().rgba(), 0xFF000000u);
    EXPECT_EQ(Glyph(2).GetBrush().color().rgba(), 0xFF000005u);
    EXPECT_EQ(Glyph(3).GetBrush().color().rgba(), 0xFF00000Au);
    EXPECT_EQ(Glyph(52).GetBrush().color().rgba(), 0xFF0000FFu);
    // The colour counts as one 24-bit number, not as a blue channel on its own: 52 steps of 5 are
    // 260, 0x104, which carries into green.
    EXPECT_EQ(Glyph(53).GetBrush().color().rgba(), 0xFF000104u);

    project->CancelArray();
    SetColor(Qt::white);
    Lay(3);
    EXPECT_EQ(Glyph(1).GetBrush().color().rgba(), 0xFFFFFFFFu);
    // 0xFFFFFF + 5 is 0x1000004; the carry out of the 24 bits is dropped and alpha stays 0xFF.
    EXPECT_EQ(Glyph(2).GetBrush().color().rgba(), 0xFF000004u);
    EXPECT_EQ(Glyph(3).GetBrush().color().rgba(), 0xFF000009u);

    // A colour picked mid-stroke waits for the next stroke.
    SetColor(Qt::red);
    Lay(1);
    EXPECT_EQ(Glyph(4).GetBrush().color().rgba(), 0xFF00000Eu);
}

TEST_F(StrokeLayout, RandomColoursAreOpaqueAndNeverWhite)
{
    SetColorMode(EnumColorModeRandom);
    Lay(3000);
    std::set<QRgb> seen;
    for (const TSymbol& glyph : project->GetArray()) {
        const QRgb color = glyph.GetBrush().color().rgba();
        EXPECT_EQ(qAlpha(color), 255);
        EXPECT_NE(color, 0xFFFFFFFFu);
        seen.insert(color);
    }
    // Leaves room for a few chance repeats among 3000 draws, but fails if the colours come from a
    // small set or a short cycle.
    EXPECT_GT(seen.size(), 2990u);
}

TEST_F(StrokeLayout, ModesSwitchedMidStrokeContinueFromTheStoredState)
{
    Lay(10);
    SetLineMode(EnumLineModeGradient);
    Lay(1);
    // Gradient growth starts from the base size when the mode is switched on; the ten normal
    // glyphs before it do not count as steps.
    EXPECT_EQ(Glyph(11).GetFont().GetSize(), 14.0f);

    project->CancelArray();
    SetLineMode(EnumLineModeNormal);
    Lay(3);
    SetLineMode(EnumLineModeBegin);
    Lay(1);
    // Begin mode, by contrast, goes by the place in the stroke: the fourth glyph gets the fourth
    // size of 98, 84, 70, 56, although the first three were laid in Normal mode.
    EXPECT_EQ(Glyph(4).GetFont().GetSize(), 56.0f);
}

TEST_F(StrokeLayout, StrokeStartTakesTheKerningAgain)
{
    Lay(2);
    project->SetDistance(99.0f);
    Lay(1);
    // In Normal mode laying leaves the distance alone within a stroke; only the first glyph of the
    // next stroke sets it back to the kerning.
    EXPECT_EQ(project->GetDistance(), 99.0f);
    project->FinishArray();
    Lay(1);
    EXPECT_EQ(project->GetDistance(), float(project->GetDrawingValues().kerning));
}

struct CharacterCase {
    const char* name;
    QString text;
    QStringList glyphs;
};

TEST(TakingCharacters, EachGlyphTakesOneWholeCharacterFromTheFront)
{
    const CharacterCase cases[] = {
        {"plain, then stars", QStringLiteral("ab"), {"a", "b", "*"}},
        {"space and line break", QStringLiteral("a \nb"), {"a", " ", "\n", "b"}},
        {"emoji", QStringLiteral("x\U0001F600y"), {"x", QStringLiteral("\U0001F600"), "y", "*"}},
        {"combining accent", QStringLiteral("e\u0301e"), {QStringLiteral("e\u0301"), "e", "*"}},
        {"empty", QString(), {"*", "*"}},
        {"no-break space", QStringLiteral("a\u00A0b"), {"a", " ", "b"}},
        {"many stacked marks, taken in pieces", QStringLiteral("e") + QString(99, QChar(0x0301)),
         {QStringLiteral("e") + QString(63, QChar(0x0301)), QString(36, QChar(0x0301))}},
    };
    for (const CharacterCase& c : cases) {
        auto project = MakeProject(100, 100);
        SetText(*project, c.text);
        QStringList laid;
        // Lays exactly as many glyphs as the case lists, so a "*" at the end of a list shows what
        // follows once the text is used up.
        for (qsizetype i = 0; i < c.glyphs.size(); ++i) {
            project->AddToArray(10 + 20 * int(i), 10);
            laid << project->GetArray().back().GetSymbol();
        }
        EXPECT_EQ(laid, c.glyphs) << c.name;
        EXPECT_TRUE(Text(*project).isEmpty()) << c.name;
    }
}

// Unicode's own test of user-perceived characters, every case a text box can hold
// (none with control characters), taken one character at a time from the text to lay.
TEST(TakingCharacters, EveryCaseOfUnicodesGraphemeBreakTestComesOutWhole)
{
    QFile cases(QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt"));
    ASSERT_TRUE(cases.open(QIODevice::ReadOnly | QIODevice::Text)) << "installed by the unicode-data package";
    auto project = MakeProject(10, 10);
    TLayingText& box = project->GetText();
    int checked = 0;
    while (!cases.atEnd()) {
        // Drops the remark after "#", which leaves lines holding nothing else empty.
        const QString line = QString::fromUtf8(cases.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        QStringList clusters;
        bool control = false;
        for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // "÷" marks a boundary and opens a new cluster, "×" forbids one. So "÷ 0020 × 0308 ÷
            // 0020 ÷" becomes a space with its mark, then a space. A line has to begin with "÷",
            // because last() below needs a cluster to add to.
            if (token == QStringLiteral("÷")) {
                clusters << QString();
                continue;
            }
            if (token == QStringLiteral("×"))
                continue;
            const char32_t codePoint = token.toUInt(nullptr, 16);
            control = control || codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
            clusters.last() += QString::fromUcs4(&codePoint, 1);
        }
        // The closing "÷" of a line has opened a cluster that nothing follows.
        clusters.removeAll(QString());
        if (control)
            continue;
        SetText(*project, clusters.join(QString()));
        QStringList taken;
        // Stops one character past the expected count, so text split too finely fails the
        // comparison and the loop ends even if the box never empties.
        while (box.GetCharacterCount() > 0 && taken.size() <= clusters.size())
            taken << box.TakeCharacter();
        EXPECT_EQ(taken, clusters) << qPrintable(line);
        ++checked;
    }
    // Guards against passing with few or no cases read. The number belongs to the installed data
    // file and changes with its set of cases.
    EXPECT_EQ(checked, 415);
}

TEST(TakingCharacters, AMillionCharacterLineIsTakenFromItsFront)
{
    auto project = MakeProject(100, 100);
    QString text;
    for (int i = 0; i < 100'000; ++i)
        text += QStringLiteral("Zandrel ab");
    SetText(*project, text);
    TLayingText& box = project->GetText();
    for (int i = 0; i < 12; ++i)
        project->AddToArray(10 + i, 10);
    QString laid;
    for (const TSymbol& glyph : project->GetArray())
        laid += glyph.GetSymbol();
    EXPECT_EQ(laid, QStringLiteral("Zandrel abZa"));
    // 100,000 copies of ten characters, less the twelve laid; those twelve run over into the
    // second copy.
    EXPECT_EQ(box.GetCharacterCount(), 1'000'000 - 12);
    EXPECT_EQ(Text(*project), text.mid(12));
}

// "Repeat text" lays the text again from its start and the "Text" window keeps it;
// without it the text is used up and "*" follows, in either spacing.
TEST(RepeatText, CyclesThroughTheKeptTextOrUsesItUp)
{
    for (const EnumSpacingMode spacing : {EnumSpacingModeKerning, EnumSpacingModeLetters})
        for (const bool repeat : {false, true}) {
            SCOPED_TRACE(std::string(repeat ? "repeat, " : "used up, ") + (spacing ? "letters" : "kerning"));
            auto project = MakeProject(400, 100);
            SetText(*project, QStringLiteral("ab"));
            TDrawingValues values = project->GetDrawingValues();
            values.stroke = TStrokeStyle{spacing, 0, 0, repeat};
            project->SetDrawingValues(values);
            Drag(*project, {10, 50}, {390, 50}, 40);
            QStringList laid;
            for (const TSymbol& glyph : project->GetArray())
                laid << glyph.GetSymbol();
            // Five glyphs are enough to see "ab" start over twice, or the stars that follow it.
            ASSERT_GE(laid.size(), 5);
            EXPECT_EQ(laid.mid(0, 5), repeat ? QStringList({"a", "b", "a", "b", "a"}) : QStringList({"a", "b", "*", "*", "*"}));
            EXPECT_EQ(Text(*project), repeat ? QStringLiteral("ab") : QString());
        }
}

// In the Letters spacing a drag lays along its path in canvas coordinates, whatever
// the zoom, as one step of the history.
TEST(LettersSpacing, LaysAlongThePathInCanvasCoordinatesAsOneStep)
{
    std::vector<std::vector<QPoint>> anchors;
    for (const double zoom : {1.0, 2.0}) {
        auto project = MakeProject(800, 400);
        SetText(*project, QStringLiteral("AVATAR WAVY To"));
        TDrawingValues values = project->GetDrawingValues();
        values.stroke.spacingMode = EnumSpacingModeLetters;
        project->SetDrawingValues(values);
        // Zooming about (0, 0) keeps the canvas origin in the view's corner, so shown() only has
        // to multiply: canvas (20, 200) is (40, 400) at zoom 2.
        project->ZoomAbout(zoom, QPoint(0, 0));
        const auto shown = [zoom](double x, double y) { return QPointF(x * zoom, y * zoom); };
        project->StartPath(shown(20, 200));
        for (double t = 0.0; t <= 1.0; t += 0.05)
            project->ExtendPath(shown(20 + 300 * t, 200 - 100 * std::sin(t * 3.0)));
        // Adding up 0.05 may step just past 1.0 and miss the last point, so the end of the path is
        // given exactly here.
        project->EndPath(shown(320, 200 - 100 * std::sin(3.0)));
        std::vector<QPoint> laid;
        for (const TSymbol& glyph : project->GetArray())
            laid.push_back({glyph.GetX(), glyph.GetY()});
        anchors.push_back(laid);
        ASSERT_EQ(project->GetHistory()->count(), 1);
        project->GetHistory()->undo();
        EXPECT_TRUE(project->GetArray().empty());
        project->GetHistory()->redo();
        EXPECT_EQ(project->GetArray().size(), laid.size());
    }
    // The text has 14 characters, so more glyphs than that means the path was long enough to go on
    // into the stars.
    EXPECT_GT(anchors[0].size(), 14u) << "the text and the stars after it";
    EXPECT_EQ(anchors[0], anchors[1]);
}

} // namespace
} // namespace Zandrel
