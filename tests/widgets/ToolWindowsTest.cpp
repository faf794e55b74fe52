// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/widgets/ColorButton.h"
#include "support/Controls.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"
#include "tools/FormSetup.h"
#include "tools/ToolWindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// Gives each test a fresh project with its tool windows, and direct access to the three controls
// used most. Tests change a control and read the project, or set the project and read the
// controls.
class SettingsWindow : public testing::Test {
protected:
    void SetUp() override
    {
        project = MakeProject(100, 100);
        windows = std::make_unique<ProjectWindows>(*project);
        setup = windows->Settings();
        family = Control<QComboBox>(setup, "comboBox1");
        size = Control<QSpinBox>(setup, "numericUpDown1");
        kerning = Control<QSpinBox>(setup, "numericUpDown2");
    }

    // A third of the font's height in whole numbers, so a height of 23 gives 7. It is not limited
    // to the kerning field's range; a test that may leave that range has to clamp it.
    int DerivedKerning() const { return setup->GetFont().GetHeight() / 3; }

    // The project is declared before the windows made from it, so it is destroyed after them.
    std::unique_ptr<TProject> project;
    std::unique_ptr<ProjectWindows> windows;
    // This and the controls below belong to the windows and are not to be deleted here.
    FormSetup* setup = nullptr;
    QComboBox* family = nullptr;
    QSpinBox* size = nullptr;
    QSpinBox* kerning = nullptr;
};

TEST_F(SettingsWindow, StartValues)
{
    EXPECT_EQ(setup->windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(family->currentIndex(), 0);
    EXPECT_EQ(family->currentText(), InstalledFamilies().front());
    EXPECT_EQ(size->value(), 14);
    EXPECT_EQ(kerning->value(), DerivedKerning());
    EXPECT_EQ(setup->GetColor(), QColor(Qt::black));
    EXPECT_TRUE(Control<QRadioButton>(setup, "colorModeNormal")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(setup, "lineModeNormal")->isChecked());
    auto* pages = Control<QTabWidget>(setup, "tabControl1");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Fonts"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Colors"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Size"));
    // The project must hold the window's value from the start, before any control has been
    // touched.
    EXPECT_EQ(project->GetDistance(), static_cast<float>(kerning->value()));
}

TEST_F(SettingsWindow, SizeChangePushesTheFontAndReplacesAHandSetKerning)
{
    // A value set by hand, far from what 60 points would derive for an ordinary font, so that its
    // replacement below can be seen.
    kerning->setValue(150);
    EXPECT_EQ(project->GetDistance(), 150.0f);

    size->setValue(60);
    EXPECT_EQ(project->GetFont().GetSize(), 60.0f);
    EXPECT_EQ(kerning->value(), DerivedKerning());
    EXPECT_EQ(project->GetDistance(), static_cast<float>(DerivedKerning()));
}

// Values set in the project from elsewhere (a project file opened, the remembered
// settings) show in the window, which pushes nothing back: not the kerning that a
// size chosen in it would derive, nor a family of its own.
TEST_F(SettingsWindow, ShowsTheProjectsValuesWithoutPushingThemBack)
{
    // The window starts on the first installed family, so the last one shows a real change
    // wherever more than one is installed.
    const QString last = InstalledFamilies().last();
    TDrawingValues values{last, 60, QColor(10, 20, 30), 5, EnumColorModeRandom, EnumLineModeBegin,
                          TStrokeStyle{EnumSpacingModeLetters, 12, 40, true}};
    values.stroke.dynamics.opacity = {EnumPenSourceTilt, 30, 90, -20};
    values.stroke.dynamics.hueJitter = 15;
    // Setting the size field in the window would normally derive a kerning and push it. While
    // showing the project's values it must not, or the 5 would be lost.
    project->SetDrawingValues(values);
    EXPECT_EQ(project->GetDrawingValues(), values);
    EXPECT_EQ(setup->GetValues(), values);
    EXPECT_EQ(family->currentText(), last);
    EXPECT_EQ(size->value(), 60);
    EXPECT_EQ(kerning->value(), 5) << "not the kerning derived from 60 points";
    EXPECT_TRUE(Control<QRadioButton>(setup, "colorModeRandom")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(setup, "repeatText")->isChecked());
    EXPECT_EQ(project->GetDistance(), 5.0f);
    EXPECT_EQ(project->GetFont().GetFamily(), last);
    EXPECT_EQ(project->GetBrush().color(), QColor(10, 20, 30));

    // An edit in the window goes into the project, and only what it changes.
    size->setValue(30);
    values.size = 30;
    // Repeats the window's rule: a third of the font's height, held between 1 and 200.
    values.kerning = std::clamp(Font(last, 30.0f).GetHeight() / 3, 1, 200);
    EXPECT_EQ(project->GetDrawingValues(), values);
    EXPECT_EQ(setup->GetValues(), values);
}

TEST_F(SettingsWindow, KerningIsPushedOnlyWhenTheDerivedValueChanges)
{
    // Two neighbouring sizes that derive the same kerning in the first family, whichever it is.
    const QString first = setup->GetFont().GetFamily();
    // Whole-number division makes neighbours agree: heights of 24 and 25 both give 8, while 23
    // gives 7.
    auto derived = [&first](int size) { return Font(first, float(size)).GetHeight() / 3; };
    int from = 5;
    // Starts at the smallest size and stops at 200, so the larger size of the pair, from + 1,
    // stays within the field's range.
    while (from < 200 && derived(from) != derived(from + 1))
        ++from;
    ASSERT_LT(from, 200) << "every size derives its own kerning";
    size->setValue(from);
    // Set in the project directly, past the window, as a marker: if the next step pushed its
    // kerning, the 77 would be overwritten.
    project->SetDistance(77.0f);
    size->setValue(from + 1);
    EXPECT_EQ(project->GetFont().GetSize(), float(from + 1));
    EXPECT_EQ(project->GetDistance(), 77.0f);
}

TEST_F(SettingsWindow, DerivedKerningIsLimitedToItsRange)
{
    // This test needs a family tall enough at 200 points to be worth limiting, and is skipped
    // where that family is not installed.
    const QString big = TestFamilies().front();
    const int bigFamily = family->findText(big);
    if (bigFamily < 0)
        GTEST_SKIP() << big.toStdString() << " is not installed (./scripts/install-deps.sh installs it)";
    family->setCurrentIndex(bigFamily);
    size->setValue(200);
    EXPECT_EQ(project->GetFont().GetFamily(), big);
    EXPECT_LE(kerning->value(), 200);
    // Only the upper limit matters at this size, so min() is enough here where other tests clamp
    // on both sides.
    EXPECT_EQ(kerning->value(), std::min(DerivedKerning(), 200));
}

// The "Stroke" page, after "Size": the spacing, the tracking, the smoothing and
// "Repeat text", at their defaults, each pushed into the project as it changes.
TEST_F(SettingsWindow, StrokePageShowsAndPushesTheStrokeStyle)
{
    auto* pages = Control<QTabWidget>(setup, "tabControl1");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(3), QStringLiteral("Stroke"));
    auto* kerningSpacing = Control<QRadioButton>(setup, "spacingKerning");
    auto* letters = Control<QRadioButton>(setup, "spacingLetters");
    auto* tracking = Control<QSpinBox>(setup, "trackingUpDown");
    auto* smoothing = Control<QSpinBox>(setup, "smoothingUpDown");
    auto* repeat = Control<QCheckBox>(setup, "repeatText");
    EXPECT_EQ(kerningSpacing->text(), QStringLiteral("Kerning"));
    EXPECT_EQ(letters->text(), QStringLiteral("Letters"));
    EXPECT_EQ(repeat->text(), QStringLiteral("Repeat text"));
    EXPECT_TRUE(kerningSpacing->isChecked());
    EXPECT_EQ(tracking->value(), 0);
    EXPECT_EQ(std::pair(tracking->minimum(), tracking->maximum()), std::pair(-50, 200));
    EXPECT_EQ(smoothing->value(), 30) << "a normal hand's letters stay readable";
    EXPECT_EQ(std::pair(smoothing->minimum(), smoothing->maximum()), std::pair(0, 100));
    EXPECT_FALSE(repeat->isChecked());
    // The defaults shown by the controls and those of a default-made TStrokeStyle are written in
    // different places and have to agree.
    EXPECT_EQ(project->GetDrawingValues().stroke, TStrokeStyle());

    // Four controls are changed one after another and the whole style is compared once, so each
    // has to push its own value without resetting those before it.
    letters->click();
    tracking->setValue(15);
    smoothing->setValue(40);
    repeat->click();
    const TStrokeStyle chosen{EnumSpacingModeLetters, 15, 40, true};
    EXPECT_EQ(project->GetDrawingValues().stroke, chosen);
    EXPECT_EQ(setup->GetValues().stroke, chosen);

    FormSetup::Values values = setup->GetValues();
    // Both numbers lie outside their fields: a tracking of 500 must become 200 and a smoothing of
    // -3 must become 0, in the controls and also in what the project gives back.
    values.stroke = TStrokeStyle{EnumSpacingModeKerning, 500, -3, false};
    project->SetDrawingValues(values);
    EXPECT_TRUE(kerningSpacing->isChecked());
    EXPECT_EQ(tracking->value(), 200);
    EXPECT_EQ(smoothing->value(), 0);
    EXPECT_FALSE(repeat->isChecked());
    EXPECT_EQ(project->GetDrawingValues().stroke, (TStrokeStyle{EnumSpacingModeKerning, 200, 0, false}));
}

// The family's own name of a name that Qt may give with its foundry, "Family [Foundry]".
QString WithoutFoundry(const QString& name)
{
    // Cuts at the first " [", so "Family [Foundry]" becomes "Family"; a name without a bracket
    // comes back whole.
    return name.section(QLatin1String(" ["), 0, 0).trimmed();
}

// One entry per installed family, alphabetically, by a name that draws in that family
// rather than in another (as aliases such as "Sans Serif" do).
TEST_F(SettingsWindow, FamilyListHoldsTheInstalledFamiliesOnce)
{
    QStringList listed;
    for (int i = 0; i < family->count(); ++i)
        listed << family->itemText(i);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed, InstalledFamilies());
    for (const QString& name : listed) {
        EXPECT_EQ(listed.count(name), 1) << qPrintable(name);
        EXPECT_EQ(name, name.trimmed());
        // QFontInfo tells which family is really used for drawing, so an alias gives itself away
        // by resolving to another name.
        const QString resolved = QFontInfo(QFont(name)).family();
        // An entry that names its foundry must resolve to exactly that name. For a plain entry the
        // foundry is taken off the resolved name first, since Qt may add it there.
        EXPECT_EQ(name.contains('[') ? resolved : WithoutFoundry(resolved), name) << "an alias: " << qPrintable(name);
    }
    QStringList sorted = listed;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(listed, sorted);
    for (const QString& known : TestFamilies())
        EXPECT_EQ(listed.contains(known), QFontDatabase::hasFamily(known)) << known.toStdString();
    for (const char* alias : {"Sans Serif", "Serif", "Monospace"})
        EXPECT_FALSE(listed.contains(QLatin1String(alias))) << alias;
}

// Every family that fontconfig itself reports installed is in the list, also one
// that several foundries or formats install (as fonts-urw-base35 does).
TEST_F(SettingsWindow, FamilyListMissesNoFamilyThatFontconfigReports)
{
    const QString fcList = QStandardPaths::findExecutable(QStringLiteral("fc-list"));
    if (fcList.isEmpty())
        GTEST_SKIP() << "fc-list is not installed (./scripts/install-deps.sh test installs it)";
    QProcess process;
    // Asks only for scalable fonts and prints just their family names, one font to a line.
    process.start(fcList, {QStringLiteral(":scalable=true"), QStringLiteral("family")});
    ASSERT_TRUE(process.waitForFinished(60'000));
    // Foundries are cut off here because the names are compared with those of fc-list, which gives
    // the family alone.
    QSet<QString> offered;
    for (int i = 0; i < family->count(); ++i)
        offered << WithoutFoundry(family->itemText(i));
    const QStringList reported = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(reported.isEmpty());
    for (const QString& line : reported) {
        // A font with names in several languages or styles gives them all, its family's first.
        const QString name = line.section(',', 0, 0).trimmed();
        EXPECT_TRUE(offered.contains(name)) << qPrintable(name);
    }
}

// Each entry shows in its own family, a symbol font's name in the list's font so
// that it stays readable; the rows are all as tall, so that opening the list
// measures one row instead of loading every installed font.
TEST_F(SettingsWindow, FamilyListShowsEachFamilyInItsOwnFont)
{
    ASSERT_GT(family->count(), 0);
    for (int i = 0; i < family->count(); ++i) {
        const QString name = family->itemText(i);
        const QVariant font = family->itemData(i, Qt::FontRole);
        // For a symbol font the entry must carry no font at all, which makes the view fall back to
        // the list's own; its name would otherwise be drawn in symbols.
        if (QFontDatabase::writingSystems(name).contains(QFontDatabase::Symbol)) {
            EXPECT_FALSE(font.isValid()) << qPrintable(name);
            continue;
        }
        ASSERT_TRUE(font.canConvert<QFont>()) << qPrintable(name);
        // Checks the family the entry's font resolves to, not merely the name it asks for, which
        // could be replaced by a fallback.
        const QString shown = QFontInfo(font.value<QFont>()).family();
        EXPECT_EQ(name.contains('[') ? shown : WithoutFoundry(shown), name);
    }
    // The popup has to be open for the view to have laid out its rows; their heights are then
    // compared with that of the first.
    family->showPopup();
    const QAbstractItemView* view = family->view();
    const int rowHeight = view->visualRect(family->model()->index(0, 0)).height();
    EXPECT_GT(rowHeight, 0);
    for (int i = 1; i < family->count(); ++i)
        EXPECT_EQ(view->visualRect(family->model()->index(i, 0)).height(), rowHeight) << qPrintable(family->itemText(i));
    family->hidePopup();
}

// Typed numbers count as typed, though their first digits lie below the minimum;
// one beyond a limit becomes that limit when editing finishes. The arrows step and stop at the limits.
TEST_F(SettingsWindow, UpDownsTakeTypedNumbersAndStepWithinTheirRanges)
{
    size->setFocus();
    size->selectAll();
    // The value passes through 4, below the minimum of 5. Correcting it at that point would spoil
    // the number before the 8 arrives.
    QTest::keyClicks(size, QStringLiteral("48"));
    EXPECT_EQ(size->value(), 48);
    EXPECT_EQ(project->GetFont().GetSize(), 48.0f);
    kerning->setFocus();
    kerning->selectAll();
    QTest::keyClicks(kerning, QStringLiteral("37"));
    QTest::keyClick(kerning, Qt::Key_Enter);
    EXPECT_EQ(kerning->value(), 37);
    EXPECT_EQ(project->GetDistance(), 37.0f);

    // Leaving the field finishes editing too.
    setup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup));
    // Each field in a spacing that uses it.
    QSet<QString> typedInto;
    for (const char* spacing : {"spacingKerning", "spacingLetters"}) {
        Control<QRadioButton>(setup, spacing)->click();
        for (QSpinBox* upDown : setup->findChildren<QSpinBox*>()) {
            // A field disabled in one spacing is reached in the other round.
            if (!upDown->isEnabled())
                continue;
            const QString name = upDown->objectName();
            typedInto.insert(name);
            const int middle = (upDown->minimum() + upDown->maximum()) / 2;
            struct Typed {
                qlonglong typed;
                int expected;
            };
            // The second case appends a 7 to the maximum, so 200 is typed as 2007. The wider type
            // keeps the multiplication from overflowing for a field with a very large maximum.
            std::vector<Typed> cases = {{middle, middle}, {qlonglong(upDown->maximum()) * 10 + 7, upDown->maximum()}};
            // A minus sign cannot be typed where no value is negative.
            if (upDown->minimum() != 0)
                cases.push_back({upDown->minimum() - 1, upDown->minimum()});
            for (const Typed& c : cases) {
                upDown->setFocus();
                upDown->selectAll();
                QTest::keyClicks(upDown, QString::number(c.typed));
                QTest::keyClick(upDown, Qt::Key_Enter);
                EXPECT_EQ(upDown->value(), c.expected) << qPrintable(name) << " typed " << c.typed;
                // Puts the field back to its middle, so the second round, which ends by leaving
                // the field instead of by Enter, cannot pass on the value from the first.
                upDown->setValue(middle);
                upDown->selectAll();
                QTest::keyClicks(upDown, QString::number(c.typed));
                // If the field had no focus, clearFocus() would do nothing and the check after it
                // would say nothing about leaving.
                ASSERT_TRUE(upDown->hasFocus()) << qPrintable(name);
                upDown->clearFocus();
                EXPECT_EQ(upDown->value(), c.expected) << qPrintable(name) << " typed " << c.typed << ", focus left";
            }
        }
    }
    // Every number field must have been enabled in at least one spacing. A new field that neither
    // enables fails here instead of being skipped unnoticed.
    EXPECT_EQ(typedInto.size(), setup->findChildren<QSpinBox*>().size());

    size->setValue(14);
    QTest::keyClick(size, Qt::Key_Up);
    EXPECT_EQ(size->value(), 15);
    EXPECT_EQ(project->GetFont().GetSize(), 15.0f);
    // At each limit one more step must change nothing: no wrapping from 200 round to 5, and no
    // going below.
    size->setValue(200);
    QTest::keyClick(size, Qt::Key_Up);
    EXPECT_EQ(size->value(), 200);
    size->setValue(5);
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(size->value(), 5);
    kerning->setValue(1);
    QTest::keyClick(kerning, Qt::Key_Down);
    EXPECT_EQ(kerning->value(), 1);
}

// Every control says in a line what it does; what the chosen spacing does not use is greyed out.
TEST_F(SettingsWindow, EveryControlIsExplainedAndTheSpacingGreysOutWhatItIgnores)
{
    for (QWidget* control : setup->findChildren<QWidget*>()) {
        // Only buttons, number fields and drop-down lists need an explanation; labels and
        // containers are passed over.
        const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                               qobject_cast<QComboBox*>(control);
        // The tab bar's own scroll arrows are Qt's.
        if (!isControl || qobject_cast<QTabBar*>(control->parentWidget()))
            continue;
        EXPECT_FALSE(control->toolTip().isEmpty()) << qPrintable(control->objectName());
        EXPECT_FALSE(control->toolTip().contains('\n')) << qPrintable(control->objectName());
    }
    EXPECT_TRUE(kerning->toolTip().contains(QStringLiteral("pixels")));
    EXPECT_TRUE(size->toolTip().contains(QStringLiteral("points")));

    // One control and whether it is enabled under each spacing; labels are listed too, so that
    // they grey out together with their fields.
    struct Case {
        const char* name;
        bool inKerning;
        bool inLetters;
    };
    // Kerning is used only by the first spacing, tracking and smoothing only by the second. The
    // last row of controls serves both and must stay enabled throughout.
    const Case cases[] = {
        {"numericUpDown2", true, false}, {"label4", true, false},         {"trackingUpDown", false, true},
        {"trackingLabel", false, true},  {"smoothingUpDown", false, true}, {"smoothingLabel", false, true},
        {"numericUpDown1", true, true},  {"repeatText", true, true},      {"sizeSource", true, true},
    };
    auto* letters = Control<QRadioButton>(setup, "spacingLetters");
    auto* kerningSpacing = Control<QRadioButton>(setup, "spacingKerning");
    const auto expectEnabled = [&](bool inLetters, const char* when) {
        for (const Case& c : cases)
            EXPECT_EQ(Control<QWidget>(setup, c.name)->isEnabled(), inLetters ? c.inLetters : c.inKerning)
                << c.name << ", " << when;
    };
    expectEnabled(false, "at the start");
    letters->click();
    expectEnabled(true, "Letters chosen");
    kerningSpacing->click();
    expectEnabled(false, "Kerning chosen again");
    // Takes the window's present values and changes only the spacing, to show that the greying
    // follows a mode set from the project as well as a click.
    FormSetup::Values values = setup->GetValues();
    values.stroke.spacingMode = EnumSpacingModeLetters;
    project->SetDrawingValues(values);
    expectEnabled(true, "Letters set with the values");
    EXPECT_TRUE(Control<QWidget>(setup, "trackingUpDown")->toolTip().contains(QStringLiteral("Letters")));
}

TEST_F(SettingsWindow, ColourChooserPushesOnOkOnly)
{
    auto* button = Control<ColorButton>(setup, "button1");
    const QBrush before = project->GetBrush();
    // Armed before the click, because the click opens the chooser modally and returns only when it
    // is closed.
    WhenModalAppears([](QWidget* chooser) { static_cast<QColorDialog*>(chooser)->reject(); });
    button->click();
    EXPECT_EQ(setup->GetColor(), QColor(Qt::black));
    EXPECT_EQ(project->GetBrush(), before);

    WhenModalAppears([](QWidget* chooser) {
        // The colour is picked in the chooser first and counts only once it is accepted; the
        // rejected round above must leave both window and project unchanged.
        static_cast<QColorDialog*>(chooser)->setCurrentColor(QColor(10, 200, 30));
        static_cast<QColorDialog*>(chooser)->accept();
    });
    button->click();
    EXPECT_EQ(setup->GetColor(), QColor(10, 200, 30));
    EXPECT_EQ(button->GetBackColor(), QColor(10, 200, 30));
    EXPECT_EQ(project->GetBrush().color(), QColor(10, 200, 30));

    QColor startColour;
    // Opens the chooser a third time and accepts without picking, so the colour it starts on has
    // to come from the button and must survive the round unchanged.
    WhenModalAppears([&startColour](QWidget* chooser) {
        startColour = static_cast<QColorDialog*>(chooser)->currentColor();
        static_cast<QColorDialog*>(chooser)->accept();
    });
    button->click();
    EXPECT_EQ(startColour, QColor(10, 200, 30)) << "the chooser opens on the current colour";
    EXPECT_EQ(setup->GetColor(), QColor(10, 200, 30));
}

// The swatch's middle shows the colour itself, not a shade of it.
TEST_F(SettingsWindow, ColourButtonShowsTheColourExactly)
{
    auto* button = Control<ColorButton>(setup, "button1");
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue), QColor(0, 128, 0), QColor(Qt::black), QColor(Qt::white)}) {
        button->SetBackColor(colour);
        // Rendered to an image so that the colour compared is the one painted, not the one stored
        // in the button.
        const QImage swatch = button->grab().toImage();
        const QPoint middle(swatch.width() / 2, swatch.height() / 2);
        EXPECT_EQ(QColor(swatch.pixel(middle)), colour) << qPrintable(colour.name());
        // A second point, a fifth of the width to the right, shows that the colour fills an area
        // and not just the centre.
        EXPECT_EQ(QColor(swatch.pixel(middle + QPoint(swatch.width() / 5, 0))), colour) << qPrintable(colour.name());
    }
}

TEST_F(SettingsWindow, EachRadioButtonPushesOnlyItsOwnMode)
{
    struct Case {
        const char* button;
        int colorMode;
        int lineMode;
    };
    // The rows build on one another, since nothing is reset between them: after "colorModeRandom"
    // the two line modes must leave Random in place, and "colorModeNormal" must then leave the
    // gradient line mode in place.
    const Case cases[] = {
        {"colorModeGradient", EnumColorModeGradient, EnumLineModeNormal},
        {"colorModeRandom", EnumColorModeRandom, EnumLineModeNormal},
        {"lineModeBegin", EnumColorModeRandom, EnumLineModeBegin},
        {"lineModeGradient", EnumColorModeRandom, EnumLineModeGradient},
        {"colorModeNormal", EnumColorModeNormal, EnumLineModeGradient},
        {"lineModeNormal", EnumColorModeNormal, EnumLineModeNormal},
    };
    for (const Case& c : cases) {
        QRadioButton* button = Control<QRadioButton>(setup, c.button);
        // A button on a tab page that is not the current one is hidden with its page, so the page
        // is shown before the mouse click is sent.
        button->parentWidget()->show();
        // Clicks near the left edge at mid height, where the round indicator is, because the
        // control may be wider than the part that reacts to a click.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
        EXPECT_TRUE(button->isChecked()) << c.button;
        EXPECT_EQ(project->GetDrawingValues().colorMode, c.colorMode) << c.button;
        EXPECT_EQ(project->GetDrawingValues().lineMode, c.lineMode) << c.button;
    }
    // A mode set in the project shows, and clicking its checked button pushes nothing else.
    ChangeValues(*project, [](TDrawingValues& values) { values.lineMode = EnumLineModeBegin; });
    EXPECT_TRUE(Control<QRadioButton>(setup, "lineModeBegin")->isChecked());
    Control<QRadioButton>(setup, "lineModeBegin")->click();
    EXPECT_EQ(project->GetDrawingValues().lineMode, EnumLineModeBegin);
}

} // namespace
} // namespace Zandrel
