// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/FormSetup.h"

#include "engine/layout/TPath.h"
#include "engine/project/TProject.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/widgets/AutoScale.h"
#include "platform/widgets/ColorButton.h"
#include "platform/widgets/ColorChooser.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/FamilyList.h"
#include "platform/widgets/NumericUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <initializer_list>

namespace Zandrel {

namespace {

// What a setting does, in a line, on its control and on the control's caption.
void Explain(std::initializer_list<QWidget*> widgets, const QString& what)
{
    for (QWidget* widget : widgets)
        widget->setToolTip(what);
}

} // namespace

// Joins the Properties window to the project both ways: a control's signal ends in
// SetDrawingValues, and the project's callback ends in ShowValues. m_showing is the switch between
// the two. It is raised here before the first control exists, holds back the handlers while the
// pages are built and filled, and is lowered by ShowValues at its end. The project is kept by
// reference and used again in the destructor, so it must outlive the form.
FormSetup::FormSetup(TProject& project)
    : m_project(project)
{
    // Building the controls changes them: no edit of the project's values.
    m_showing = true;
    InitializeComponent();
    // The combo box is already connected, so filling it can move its current index and fire
    // comboBox1_SelectedIndexChanged. The raised m_showing turns that into a no-op; otherwise the
    // first family listed would replace the project's own.
    AddFamilies(comboBox1, InstalledFamilies());
    // Must come after the list is filled, as it looks up the project's family there. It also
    // lowers m_showing: without this call no edit would ever reach the project.
    ShowValues();
    m_project.SetOnDrawingValuesChanged([this] { ShowValues(); });
}

FormSetup::~FormSetup()
{
    // The callback holds a bare pointer to this form, so it has to be cleared before the form
    // goes, or the next change of the values would call into a destroyed object.
    m_project.SetOnDrawingValuesChanged(nullptr);
}

// Builds the four pages first and sizes the window last, because the size depends on the dynamics
// group, which has its final geometry only once its layout has run. The fonts page must come
// before the stroke page, whose ShowSpacing enables and disables the kerning controls of the fonts
// page.
void FormSetup::InitializeComponent()
{
    const AutoScale scale(font());
    setObjectName(QStringLiteral("FormSetup"));
    setWindowTitle(tr("Properties"));

    tabControl1 = new QTabWidget(this);
    tabControl1->setObjectName(QStringLiteral("tabControl1"));
    // A first size only; the tab control is resized below once the dynamics group has been
    // measured.
    tabControl1->setGeometry(scale.Rect(0, 0, 296, 420));
    InitializeFontsPage();
    InitializeColorsPage();
    InitializeSizePage();
    InitializeStrokePage();
    tabControl1->setCurrentIndex(0);

    // The dynamics group takes the room its captions need in the system's font and resolution.
    const QRect dynamics = tabPage4->findChild<QGroupBox*>(QStringLiteral("dynamics"))->geometry();
    // The group's edges are in its page's coordinates, and the page lies under the tab bar, hence
    // the tab bar's height in the sum. QRect's right and bottom are the last pixel inside: at a
    // scale of 1 a group of 280 by 228 at (4, 152) ends at 283 and 379. With the margin the width
    // is 295, which wins over 292, and the height is 391 plus the tab bar, which wins over 413
    // once the bar is taller than 22.
    const QSize fixed = scale.Size(292, 413).expandedTo(
        QSize(dynamics.right() + scale.Size(12, 0).width(),
              dynamics.bottom() + tabControl1->tabBar()->sizeHint().height() + scale.Size(0, 12).height()));
    // The tab control is made larger than the window, which cuts off its right and bottom edges.
    // For the smallest window, 292 by 413, this gives the 296 by 420 set at the start.
    tabControl1->resize(fixed + scale.Size(4, 7));
    setFixedSize(fixed);
    PlaceAtRightEdge(Qt::TopEdge);
}

// Builds the font controls and connects them only after their first values are set, so that those
// fire nothing here.
void FormSetup::InitializeFontsPage()
{
    const AutoScale scale(font());
    tabPage1 = new QWidget;
    tabPage1->setObjectName(QStringLiteral("tabPage1"));
    tabControl1->addTab(tabPage1, tr("Fonts"));

    comboBox1 = new QComboBox(tabPage1);
    comboBox1->setObjectName(QStringLiteral("comboBox1"));
    comboBox1->setEditable(false);
    comboBox1->setGeometry(scale.Rect(64, 8, 216, 21));
    label1 = AddLabel(tabPage1, QStringLiteral("label1"), tr("Font Type"), scale.Rect(0, 10, 64, 16));
    // The 5 is a placeholder within the range until ShowValues puts in the project's size; the
    // same goes for the kerning below.
    numericUpDown1 = AddUpDown(tabPage1, QStringLiteral("numericUpDown1"), kMinSize, kMaxSize, 5, scale.Rect(64, 48, 48, 20));
    label2 = AddLabel(tabPage1, QStringLiteral("label2"), tr("Font Size"), scale.Rect(0, 50, 64, 16));
    button1 = new ColorButton(tabPage1);
    button1->setObjectName(QStringLiteral("button1"));
    button1->setGeometry(scale.Rect(216, 48, 64, 24));
    label3 = AddLabel(tabPage1, QStringLiteral("label3"), tr("Font Color"), scale.Rect(144, 52, 64, 16));
    label4 = AddLabel(tabPage1, QStringLiteral("label4"), tr("Kerning"), scale.Rect(0, 90, 64, 16));
    numericUpDown2 = AddUpDown(tabPage1, QStringLiteral("numericUpDown2"), kMinKerning, kMaxKerning, 5, scale.Rect(64, 88, 48, 20));

    Explain({comboBox1, label1}, tr("The font of the glyphs laid from now on."));
    Explain({numericUpDown1, label2},
            tr("The glyphs' size, in points; a change sets the kerning to a third of the font's height."));
    Explain({button1, label3}, tr("The glyphs' colour; click to choose another."));
    Explain({numericUpDown2, label4},
            tr("The distance between the anchors of neighbouring glyphs, in pixels; in the Kerning spacing only."));

    // Qt's own order follows creation, which would put the colour button ahead of the kerning.
    // This chain makes it family, size, kerning, colour.
    setTabOrder(comboBox1, numericUpDown1);
    setTabOrder(numericUpDown1, numericUpDown2);
    setTabOrder(numericUpDown2, button1);

    // Family and size share a path that also derives a new kerning, while the kerning box pushes
    // its number as it is. A kerning set by hand therefore lasts until the next change of family
    // or size.
    connect(comboBox1, &QComboBox::currentIndexChanged, this, &FormSetup::comboBox1_SelectedIndexChanged);
    connect(numericUpDown1, &QSpinBox::valueChanged, this, &FormSetup::numericUpDown1_ValueChanged);
    connect(numericUpDown2, &QSpinBox::valueChanged, this, &FormSetup::numericUpDown2_ValueChanged);
    connect(button1, &QPushButton::clicked, this, &FormSetup::button1_Click);
}

// The three buttons exclude one another because they share the page as their parent. The line
// modes have a page of their own, so the two choices don't disturb each other.
void FormSetup::InitializeColorsPage()
{
    const AutoScale scale(font());
    tabPage2 = new QWidget;
    tabPage2->setObjectName(QStringLiteral("tabPage2"));
    tabControl1->addTab(tabPage2, tr("Colors"));
    colorModeNormal = AddRadioButton(tabPage2, QStringLiteral("colorModeNormal"), tr("Normal"), scale.Rect(40, 24, 160, 16), true);
    colorModeGradient = AddRadioButton(tabPage2, QStringLiteral("colorModeGradient"), tr("Gradient"), scale.Rect(40, 48, 160, 16), false);
    colorModeRandom = AddRadioButton(tabPage2, QStringLiteral("colorModeRandom"), tr("Random"), scale.Rect(40, 72, 160, 16), false);
    Explain({colorModeNormal}, tr("Every glyph in the font colour."));
    Explain({colorModeGradient},
            tr("Each stroke starts in the font colour, each next glyph 5 steps bluer, carrying over into green."));
    Explain({colorModeRandom}, tr("Every glyph in a colour of its own, drawn at random."));
    for (QRadioButton* mode : {colorModeNormal, colorModeGradient, colorModeRandom})
        connect(mode, &QRadioButton::toggled, this, &FormSetup::ModeToggled);
}

// Works as the colours page does, down to the shared ModeToggled handler: it needn't know which
// group changed, since a push reads every control.
void FormSetup::InitializeSizePage()
{
    const AutoScale scale(font());
    tabPage3 = new QWidget;
    tabPage3->setObjectName(QStringLiteral("tabPage3"));
    tabControl1->addTab(tabPage3, tr("Size"));
    lineModeNormal = AddRadioButton(tabPage3, QStringLiteral("lineModeNormal"), tr("Normal"), scale.Rect(40, 32, 112, 16), true);
    lineModeBegin = AddRadioButton(tabPage3, QStringLiteral("lineModeBegin"), tr("Begin"), scale.Rect(40, 56, 112, 16), false);
    lineModeGradient = AddRadioButton(tabPage3, QStringLiteral("lineModeGradient"), tr("Gradient"), scale.Rect(40, 80, 112, 16), false);
    Explain({lineModeNormal}, tr("Every glyph at the font size."));
    Explain({lineModeBegin}, tr("A stroke starts at seven times the font size and shrinks to it by its seventh glyph."));
    Explain({lineModeGradient}, tr("Each glyph of a stroke larger than the one before by a tenth of the font size."));
    for (QRadioButton* mode : {lineModeNormal, lineModeBegin, lineModeGradient})
        connect(mode, &QRadioButton::toggled, this, &FormSetup::ModeToggled);
}

// Builds the spacing controls, then the dynamics group. The order inside matters: ShowSpacing
// touches the tracking and smoothing controls, so they must exist before it is called.
void FormSetup::InitializeStrokePage()
{
    const AutoScale scale(font());
    tabPage4 = new QWidget;
    tabPage4->setObjectName(QStringLiteral("tabPage4"));
    tabControl1->addTab(tabPage4, tr("Stroke"));
    AddLabel(tabPage4, QStringLiteral("spacingLabel"), tr("Spacing"), scale.Rect(8, 18, 72, 16));
    spacingKerning = AddRadioButton(tabPage4, QStringLiteral("spacingKerning"), tr("Kerning"), scale.Rect(88, 16, 96, 20), true);
    spacingLetters = AddRadioButton(tabPage4, QStringLiteral("spacingLetters"), tr("Letters"), scale.Rect(184, 16, 96, 20), false);
    trackingLabel = AddLabel(tabPage4, QStringLiteral("trackingLabel"), tr("Tracking"), scale.Rect(8, 58, 72, 16));
    trackingUpDown = AddUpDown(tabPage4, QStringLiteral("trackingUpDown"), kMinTracking, kMaxTracking, 0, scale.Rect(88, 56, 56, 20));
    smoothingLabel = AddLabel(tabPage4, QStringLiteral("smoothingLabel"), tr("Smoothing"), scale.Rect(8, 90, 72, 16));
    smoothingUpDown = AddUpDown(tabPage4, QStringLiteral("smoothingUpDown"), kMinSmoothing, kMaxSmoothing, kDefaultSmoothing, scale.Rect(88, 88, 56, 20));
    repeatText = new QCheckBox(tr("Repeat text"), tabPage4);
    repeatText->setObjectName(QStringLiteral("repeatText"));
    repeatText->setGeometry(scale.Rect(8, 124, 200, 20));
    Explain({spacingKerning}, tr("A glyph is laid wherever the pointer is farther than the kerning from the last one."));
    Explain({spacingLetters}, tr("The text is laid along the path drawn, letter after letter, as the font spaces it."));
    Explain({trackingUpDown, trackingLabel},
            tr("Pixels added between neighbouring letters, below 0 taken away; in the Letters spacing only."));
    // The numbers are filled in at run time from the constants: %1 takes kMaxSmoothing and %2
    // takes TPath::kMaxLag. A translation has to keep both marks.
    Explain({smoothingUpDown, smoothingLabel},
            tr("How far the path lags behind the pointer, smoothing a shaky hand: 0 not at all, %1 by %2 pixels; "
               "in the Letters spacing only.")
                .arg(kMaxSmoothing)
                .arg(TPath::kMaxLag));
    Explain({repeatText}, tr("The text is laid over and over and stays in the box; without it each character laid "
                             "is taken from the box, and \"*\" is laid once it is empty."));
    // A change of spacing toggles the Letters button either way: one connection pushes it once.
    connect(spacingLetters, &QRadioButton::toggled, this, &FormSetup::PushValues);
    // Unlike PushValues, ShowSpacing doesn't look at m_showing, so the right controls are also
    // enabled when ShowValues changes the spacing.
    connect(spacingLetters, &QRadioButton::toggled, this, &FormSetup::ShowSpacing);
    // Needed once by hand: Letters starts unchecked, and if the project's spacing is Kerning too,
    // the button never toggles and the tracking and smoothing controls would stay enabled.
    ShowSpacing();
    connect(trackingUpDown, &QSpinBox::valueChanged, this, &FormSetup::PushValues);
    connect(smoothingUpDown, &QSpinBox::valueChanged, this, &FormSetup::PushValues);
    connect(repeatText, &QCheckBox::toggled, this, &FormSetup::PushValues);
    // The height and width given are the least the group gets; it grows if its contents ask for
    // more.
    InitializeDynamicsGroup(tabPage4, scale.Rect(4, 152, 280, 228));
}

// Lays out a grid with a header in row 0, one row for each entry of kDynamicsResponses and a
// nested grid for kDynamicsJitters. Controls are stored under the index of their table entry, and
// GetDynamics and ShowDynamics walk the same tables, so an entry is built, read and shown through
// one index.
void FormSetup::InitializeDynamicsGroup(QWidget* page, QRect geometry)
{
    auto* group = new QGroupBox(tr("Dynamics"), page);
    group->setObjectName(QStringLiteral("dynamics"));
    group->setGeometry(geometry);
    auto* grid = new QGridLayout(group);
    // Builds an object name from a field's name and a suffix. The length is passed along because a
    // string_view need not end in a null character.
    const auto name = [](std::string_view field, const char* part) {
        return QString::fromLatin1(field.data(), qsizetype(field.size())) + QLatin1String(part);
    };
    grid->addWidget(new QLabel(tr("Follows"), group), 0, 1);
    grid->addWidget(new QLabel(tr("Min %"), group), 0, 2);
    grid->addWidget(new QLabel(tr("Max %"), group), 0, 3);
    auto* curveLabel = new QLabel(tr("Curve"), group);
    curveLabel->setToolTip(
        tr("How the response bends, from -100 to 100: below 0 a light touch already gives much, above 0 it takes a firm one."));
    grid->addWidget(curveLabel, 0, 4);
    // Captions and tips are matched to the table by position alone. A new table entry without a
    // caption would still compile and show an empty text, so these arrays have to be extended and
    // reordered together with the table.
    const std::array<QString, kDynamicsResponses.size()> responseCaptions = {tr("Size"), tr("Opacity")};
    const std::array<QString, kDynamicsResponses.size()> sources = {
        tr("What the glyphs' size follows: the pen's pressure, the pointer's speed or the pen's tilt."),
        tr("What the glyphs' opacity follows: the pen's pressure, the pointer's speed or the pen's tilt.")};
    const std::array<QString, kDynamicsResponses.size()> minima = {
        tr("The glyph's size where what it follows is lowest, in percent of the font size."),
        tr("The glyph's opacity where what it follows is lowest, in percent.")};
    const std::array<QString, kDynamicsResponses.size()> maxima = {
        tr("The glyph's size where what it follows is highest, in percent of the font size."),
        tr("The glyph's opacity where what it follows is highest, in percent.")};
    for (std::size_t i = 0; i < kDynamicsResponses.size(); ++i) {
        const TDynamicsResponseField& field = kDynamicsResponses[i];
        const int row = int(i) + 1;
        ResponseControls& controls = m_responses[i];
        grid->addWidget(new QLabel(responseCaptions[i], group), row, 0);
        controls.source = new QComboBox(group);
        controls.source->setObjectName(name(field.name, "Source"));
        // In the order of the sources' values.
        controls.source->addItems({tr("None"), tr("Pressure"), tr("Speed"), tr("Tilt")});
        grid->addWidget(controls.source, row, 1);
        // The table holds pointers to members, so the starting values come from a default
        // TDynamics. The response is copied, since the temporary is gone at the end of the
        // statement.
        const TDynamics::Response defaults = TDynamics().*field.response;
        // The rectangle is left empty because the grid places these controls.
        controls.minimum = AddUpDown(group, name(field.name, "Minimum"), field.min, field.max, defaults.minimum, {});
        controls.maximum = AddUpDown(group, name(field.name, "Maximum"), field.min, field.max, defaults.maximum, {});
        controls.curve = AddUpDown(group, name(field.name, "Curve"), kMinCurve, kMaxCurve, defaults.curve, {});
        Explain({controls.source}, sources[i]);
        Explain({controls.minimum}, minima[i]);
        Explain({controls.maximum}, maxima[i]);
        Explain({controls.curve}, curveLabel->toolTip());
        grid->addWidget(controls.minimum, row, 2);
        grid->addWidget(controls.maximum, row, 3);
        grid->addWidget(controls.curve, row, 4);
        connect(controls.source, &QComboBox::currentIndexChanged, this, &FormSetup::PushValues);
        for (NumericUpDown* upDown : {controls.minimum, controls.maximum, controls.curve})
            connect(upDown, &QSpinBox::valueChanged, this, &FormSetup::PushValues);
    }
    // The random variation of each glyph, the most either way.
    const std::array<QString, kDynamicsJitters.size()> jitterCaptions = {tr("Size ± %"), tr("Angle ± °"),
                                                                     tr("Across ± px"), tr("Hue ± %"),
                                                                     tr("Lightness ± %")};
    const std::array<QString, kDynamicsJitters.size()> jitterTips = {
        tr("The most each glyph's size varies at random either way, in percent."),
        tr("The most each glyph turns at random either way, in degrees."),
        tr("The most each glyph moves at random across the path either way, in pixels."),
        tr("The most each glyph's hue varies at random either way, in percent of a half turn."),
        tr("The most each glyph's lightness varies at random either way, in percent.")};
    auto* jitter = new QGridLayout;
    for (std::size_t i = 0; i < kDynamicsJitters.size(); ++i) {
        const TDynamicsField& field = kDynamicsJitters[i];
        // Two jitters to a row, each taking a label column and a control column. Index 3 goes to
        // row 1 with its label in column 2 and its control in column 3; index 4 starts row 2 at
        // column 0.
        const int row = int(i / 2);
        const int column = int(i % 2) * 2;
        m_jitters[i] = AddUpDown(group, name(field.name, ""), field.min, field.max, TDynamics().*field.value, {});
        auto* jitterLabel = new QLabel(jitterCaptions[i], group);
        Explain({m_jitters[i], jitterLabel}, jitterTips[i]);
        jitter->addWidget(jitterLabel, row, column);
        jitter->addWidget(m_jitters[i], row, column + 1);
        connect(m_jitters[i], &QSpinBox::valueChanged, this, &FormSetup::PushValues);
    }
    // Row 3 is the first free one after the header and two responses. A third response would take
    // this row, and the row numbers from here on would have to move.
    grid->addWidget(new QLabel(tr("Vary"), group), 3, 0, Qt::AlignTop);
    grid->addLayout(jitter, 3, 1, 1, 4);
    // Room to spare goes below the controls, not between their rows.
    grid->setRowStretch(4, 1);
    // Larger fonts or longer captions make the size hint exceed the given rectangle. The group
    // then grows, and InitializeComponent widens or heightens the window to match.
    group->resize(group->sizeHint().expandedTo(geometry.size()));
    // Places the controls now, not first when shown, so that the window is measured with them.
    grid->activate();
}

// Sets the checked state before returning, so before the caller can connect anything: the initial
// choice sends no signal to the form. The page given as parent also decides which buttons exclude
// one another.
QRadioButton* FormSetup::AddRadioButton(QWidget* page, const QString& name, const QString& caption, QRect geometry, bool checked)
{
    auto* button = new QRadioButton(caption, page);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setChecked(checked);
    return button;
}

// Takes a full snapshot of the controls, so every push carries all the values and not just the one
// edited. Normal is the fallback in both groups when neither of the other two buttons is checked.
FormSetup::Values FormSetup::GetValues() const
{
    const EnumColorMode colorMode = colorModeGradient->isChecked() ? EnumColorModeGradient
                                    : colorModeRandom->isChecked() ? EnumColorModeRandom
                                                                   : EnumColorModeNormal;
    const EnumLineMode lineMode = lineModeBegin->isChecked()      ? EnumLineModeBegin
                                  : lineModeGradient->isChecked() ? EnumLineModeGradient
                                                                  : EnumLineModeNormal;
    // Filled by position: the order must follow the members of Values. Size and kerning are easily
    // swapped unnoticed, as both come from spin boxes.
    return Values{comboBox1->currentText(), numericUpDown1->value(), GetColor(), numericUpDown2->value(),
                  colorMode, lineMode, GetStrokeStyle()};
}

// Reads only the Letters button for the spacing, the same one whose toggling triggers the push.
// Tracking and smoothing are read even while disabled, so their numbers survive a switch to
// Kerning and back.
TStrokeStyle FormSetup::GetStrokeStyle() const
{
    return TStrokeStyle{spacingLetters->isChecked() ? EnumSpacingModeLetters : EnumSpacingModeKerning,
                        trackingUpDown->value(), smoothingUpDown->value(), repeatText->isChecked(), GetDynamics()};
}

TDynamics FormSetup::GetDynamics() const
{
    TDynamics dynamics;
    for (std::size_t i = 0; i < kDynamicsResponses.size(); ++i) {
        // The source is the combo box's index cast to EnumPenSource, so the entries' order is part
        // of the data: "Speed", the third entry, gives the value 2. Inserting or sorting entries
        // would change what is stored.
        const ResponseControls& controls = m_responses[i];
        dynamics.*kDynamicsResponses[i].response =
            TDynamics::Response{static_cast<EnumPenSource>(controls.source->currentIndex()),
                                controls.minimum->value(), controls.maximum->value(), controls.curve->value()};
    }
    for (std::size_t i = 0; i < kDynamicsJitters.size(); ++i)
        dynamics.*kDynamicsJitters[i].value = m_jitters[i]->value();
    return dynamics;
}

// The reverse of GetDynamics. Each setter may fire PushValues, so this must run with m_showing
// raised, as it does in ShowValues; otherwise a mix of new and old values would be pushed after
// the first setter.
void FormSetup::ShowDynamics(const TDynamics& dynamics)
{
    for (std::size_t i = 0; i < kDynamicsResponses.size(); ++i) {
        const TDynamics::Response& response = dynamics.*kDynamicsResponses[i].response;
        ResponseControls& controls = m_responses[i];
        controls.source->setCurrentIndex(response.source);
        controls.minimum->setValue(response.minimum);
        controls.maximum->setValue(response.maximum);
        controls.curve->setValue(response.curve);
    }
    for (std::size_t i = 0; i < kDynamicsJitters.size(); ++i)
        m_jitters[i]->setValue(dynamics.*kDynamicsJitters[i].value);
}

// Kerning applies to one spacing, tracking and smoothing to the other, so exactly one of the two
// sets is enabled. Only the enabled state changes; the numbers stay.
void FormSetup::ShowSpacing()
{
    const bool letters = spacingLetters->isChecked();
    for (QWidget* kerning : std::initializer_list<QWidget*>{numericUpDown2, label4})
        kerning->setEnabled(!letters);
    for (QWidget* along : std::initializer_list<QWidget*>{trackingUpDown, trackingLabel, smoothingUpDown, smoothingLabel})
        along->setEnabled(letters);
}

// The common end of edits that need no derived kerning. Signals caused by ShowValues stop here,
// which keeps the project's values from being sent back to it half shown.
void FormSetup::PushValues()
{
    if (!m_showing)
        m_project.SetDrawingValues(GetValues());
}

// Copies the project's values into the controls, at construction and whenever the project's
// callback runs. A push happens only while m_showing is false, so a callback arriving during a
// push may simply leave the flag false at the end instead of restoring an earlier state.
void FormSetup::ShowValues()
{
    const Values& values = m_project.GetDrawingValues();
    m_showing = true;
    // For a family that isn't in the list findText gives -1, and the box keeps the entry it had.
    // Passing -1 on would clear the selection and make GetValues return an empty family.
    if (const int index = comboBox1->findText(values.family); index >= 0)
        comboBox1->setCurrentIndex(index);
    // With m_showing lowered, a changed size would go through PushFontAndDerivedKerning and
    // replace the project's kerning before it is shown below.
    numericUpDown1->setValue(values.size);
    button1->SetBackColor(values.color);
    numericUpDown2->setValue(values.kerning);
    QRadioButton* colorMode = values.colorMode == EnumColorModeGradient ? colorModeGradient
                              : values.colorMode == EnumColorModeRandom ? colorModeRandom
                                                                        : colorModeNormal;
    QRadioButton* lineMode = values.lineMode == EnumLineModeBegin      ? lineModeBegin
                             : values.lineMode == EnumLineModeGradient ? lineModeGradient
                                                                       : lineModeNormal;
    // The new mode's button is checked rather than the old one unchecked: Qt doesn't let the
    // checked button of an exclusive group be unchecked directly, and checking one clears the
    // others.
    colorMode->setChecked(true);
    lineMode->setChecked(true);
    (values.stroke.spacingMode == EnumSpacingModeLetters ? spacingLetters : spacingKerning)->setChecked(true);
    trackingUpDown->setValue(values.stroke.tracking);
    smoothingUpDown->setValue(values.stroke.smoothing);
    repeatText->setChecked(values.stroke.repeatText);
    ShowDynamics(values.stroke.dynamics);
    // Lowered only after the last control is set; from here on a signal counts as the user's edit.
    m_showing = false;
}

// Builds the font from what the controls show, with the whole number in the size box as its size.
Font FormSetup::GetFont() const
{
    return Font(comboBox1->currentText(), static_cast<float>(numericUpDown1->value()));
}

QColor FormSetup::GetColor() const
{
    return button1->GetBackColor();
}

float FormSetup::GetKerning() const
{
    return static_cast<float>(numericUpDown2->value());
}

void FormSetup::comboBox1_SelectedIndexChanged(int)
{
    PushFontAndDerivedKerning();
}

void FormSetup::numericUpDown1_ValueChanged(int)
{
    PushFontAndDerivedKerning();
}

// Takes the snapshot, which still holds the old kerning, and overwrites that one value before a
// single push, so the project never sees the new font with the old kerning. The kerning box isn't
// set here; it follows when the project's callback runs ShowValues.
void FormSetup::PushFontAndDerivedKerning()
{
    // This path calls SetDrawingValues itself, past the check in PushValues, so it needs its own.
    if (m_showing)
        return;
    Values values = GetValues();
    values.kerning = DerivedKerning(values.family, values.size);
    m_project.SetDrawingValues(values);
}

// Pushes the number as entered, with nothing derived from it.
void FormSetup::numericUpDown2_ValueChanged(int)
{
    PushValues();
}

void FormSetup::button1_Click()
{
    // The chooser starts from the button's present colour, and an empty result leaves both the
    // button and the project as they were.
    const std::optional<QColor> chosen = ChooseColor(this, button1->GetBackColor());
    if (!chosen)
        return;
    // The button is where the colour is kept: GetValues reads it back through GetColor, so it must
    // be set before the push or the old colour would be sent.
    button1->SetBackColor(*chosen);
    PushValues();
}

void FormSetup::ModeToggled(bool checked)
{
    // A change of mode toggles two buttons: the one checked pushes it once.
    if (checked)
        PushValues();
}

} // namespace Zandrel
