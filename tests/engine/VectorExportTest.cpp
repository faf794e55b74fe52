// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TVectorExport.h"
#include "engine/project/TProject.h"
#include "platform/graphics/FontFamilies.h"
#include "support/EngineFixtures.h"
#include "support/PixelCompare.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// A small picture with a stroke in every colour mode and every size mode, finished,
// on a canvas with a sharp-edged patch.
std::unique_ptr<TProject> EveryMode(bool transparent, const QString& family)
{
    QImage canvas(640, 480, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    canvas.fill(transparent ? QColor(20, 140, 60, 90) : QColor(250, 245, 230));
    QPainter(&canvas).fillRect(40, 40, 120, 80, QColor(30, 60, 200, transparent ? 160 : 255));
    auto project = std::make_unique<TProject>(canvas);
    // Any colours serve: the comparisons are between renderers of the same glyphs.
    project->SetRandomSeed(1);
    SetText(*project, QStringLiteral("V<&\"\x01>ectors keep every stroke sharp: ÅÉ 字 ✓ "));
    const std::vector<std::tuple<EnumColorMode, EnumLineMode, QPoint, QPoint>> strokes = {
        {EnumColorModeNormal, EnumLineModeNormal, {20, 40}, {380, 70}},
        {EnumColorModeGradient, EnumLineModeBegin, {20, 150}, {380, 120}},
        {EnumColorModeRandom, EnumLineModeGradient, {30, 280}, {250, 200}},
        {EnumColorModeNormal, EnumLineModeBegin, {390, 290}, {200, 250}},
    };
    for (const auto& [colorMode, sizeMode, from, to] : strokes) {
        project->SetDrawingValues(TDrawingValues{family, 14, QColor(170, 20, 60), 6, colorMode, sizeMode});
        Drag(*project, from, to, 14);
        project->FinishArray();
    }
    // Translucent glyphs, varied in size, angle, place and colour.
    const TDynamics varied{{EnumPenSourceNone, 20, 100, 0}, {EnumPenSourcePressure, 30, 60, 0}, 30, 25, 5, 25, 20};
    project->SetDrawingValues(TDrawingValues{family, 22, QColor(20, 120, 160), 12, EnumColorModeNormal,
                                                            EnumLineModeNormal, TStrokeStyle{{}, 0, 0, false, varied}});
    PenDrag(*project, {420, 60}, {600, 440}, 20, 0.2, 1.0);
    project->FinishArray();
    return project;
}

QImage Rasterised(const QString& program, const QStringList& arguments, const QString& image)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60'000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QImage(image).convertToFormat(QImage::Format_ARGB32);
}

QImage OverWhite(const QImage& image)
{
    QImage white(image.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

// Whether an installed font can draw the character; without one, no text of it reaches the PDF.
bool AnyFontHas(QChar character)
{
    const QStringList families = InstalledFamilies();
    return std::any_of(families.begin(), families.end(),
                       [character](const QString& family) { return QFontMetricsF(QFont(family)).inFont(character); });
}

double ShareApart(const QImage& a, const QImage& b)
{
    return double(PixelsApart(a, b)) / (double(a.width()) * a.height());
}

// Independent renderers draw the exported SVG and PDF as Render draws the glyphs into the canvas.
TEST(VectorExport, IndependentRenderersDrawWhatRenderDraws)
{
    for (const char* tool : {"rsvg-convert", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (./scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    for (const auto& [family, transparent] : {std::pair(TestFamilies()[0], false), std::pair(TestFamilies()[0], true),
                                              std::pair(TestFamilies()[1], false), std::pair(TestFamilies()[1], true)}) {
        SCOPED_TRACE((transparent ? "transparent canvas, " : "opaque canvas, ") + family.toStdString());
        auto project = EveryMode(transparent, family);
        const QString svg = dir.filePath(QStringLiteral("picture.svg"));
        const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
        ASSERT_TRUE(TVectorExport::Save(*project, svg, TVectorExport::Format::Svg, TVectorExport::Glyphs::Outlines));
        ASSERT_TRUE(TVectorExport::Save(*project, pdf, TVectorExport::Format::Pdf, TVectorExport::Glyphs::Outlines));
        ASSERT_TRUE(project->WriteArrays());
        const QImage rendered = project->GetBitmap().convertToFormat(QImage::Format_ARGB32);

        const QImage fromSvg = Rasterised(QStringLiteral("rsvg-convert"),
                                          {QStringLiteral("-o"), dir.filePath("svg.png"), svg},
                                          dir.filePath("svg.png"));
        ASSERT_EQ(fromSvg.size(), rendered.size());
        EXPECT_LE(ShareApart(fromSvg, rendered), 0.01) << "SVG: pixels more than 2 levels apart";

        // Poppler anti-aliases with 16 samples a pixel, which leaves most glyph edges a
        // few levels off at the canvas's size: it rasterises at eight times the
        // resolution, and the mean of each 8 × 8 block is compared.
        const QImage fromPdf = Rasterised(QStringLiteral("pdftoppm"),
                                          {QStringLiteral("-r"), QStringLiteral("768"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), pdf, dir.filePath("pdf")},
                                          dir.filePath("pdf.png"))
                                   .scaled(rendered.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(fromPdf.size(), rendered.size());
        // A PDF page is paper: a transparent canvas shows over white.
        EXPECT_LE(ShareApart(fromPdf, OverWhite(rendered)), 0.01) << "PDF: pixels more than 2 levels apart";
    }
}

// As text, each glyph names its font, and the characters can be found in the file again.
TEST(VectorExport, GlyphsAsTextNameTheirFont)
{
    QTemporaryDir dir;
    const QStringList families = InstalledTestFamilies();
    ASSERT_FALSE(families.isEmpty()) << "no test family installed (./scripts/install-deps.sh test installs them)";
    const QString family = families.front();
    auto project = EveryMode(false, family);
    ASSERT_EQ(project->GetDrawingValues().family, family);
    const QString svg = dir.filePath(QStringLiteral("text.svg"));
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    ASSERT_TRUE(TVectorExport::Save(*project, svg, TVectorExport::Format::Svg, TVectorExport::Glyphs::Text));
    ASSERT_TRUE(TVectorExport::Save(*project, pdf, TVectorExport::Format::Pdf, TVectorExport::Glyphs::Text));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    std::size_t glyphs = 0;
    for (const Stroke& stroke : project->GetArrayList())
        glyphs += stroke.size();
    EXPECT_EQ(std::size_t(text.count(QStringLiteral("<text "))), glyphs);
    EXPECT_EQ(std::size_t(text.count(QStringLiteral("font-family=\"%1\"").arg(family.toHtmlEscaped()))), glyphs);
    EXPECT_TRUE(text.contains(QStringLiteral(">字</text>")));
    // Markup and control characters in the text leave the file well-formed XML.
    QXmlStreamReader xml(text);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(">&lt;</text>")));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (./scripts/install-deps.sh installs it)";
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(60'000));
    const QString extracted = QString::fromUtf8(extract.readAllStandardOutput());
    for (const QString& character : {QStringLiteral("V"), QStringLiteral("É"), QStringLiteral("✓")})
        if (AnyFontHas(character.front())) {
            EXPECT_TRUE(extracted.contains(character)) << character.toStdString() << " in " << extracted.toStdString();
        }
}

} // namespace
} // namespace Zandrel
