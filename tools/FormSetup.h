// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/DrawingLimits.h"
#include "engine/core/Enums.h"
#include "engine/document/TDrawingValues.h"
#include "platform/graphics/Font.h"
#include "platform/widgets/ToolWindow.h"

#include <QColor>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace Zandrel {

class ColorButton;
class NumericUpDown;
class TProject;

// The "Properties" window, a view of a project's drawing values: font family, size,
// colour, kerning, the two modes and how a stroke follows the pointer and uses the
// text. Every edit goes into the project at once, and the window shows the values
// whenever they change in the project, from here or elsewhere.
class FormSetup : public ToolWindow {
    Q_OBJECT
public:
    using Values = TDrawingValues;
    static constexpr std::int32_t kMinSize = kMinFontSize;
    static constexpr std::int32_t kMaxSize = kMaxFontSize;
    static constexpr std::int32_t kMinKerning = Zandrel::kMinKerning;
    static constexpr std::int32_t kMaxKerning = Zandrel::kMaxKerning;

    explicit FormSetup(TProject& project);
    ~FormSetup() override;
    const TProject& GetProject() const { return m_project; }

    // What the controls show.
    Values GetValues() const;
    Font GetFont() const;
    QColor GetColor() const;
    float GetKerning() const;

private:
    void InitializeComponent();
    void InitializeFontsPage();
    void InitializeColorsPage();
    void InitializeSizePage();
    void InitializeStrokePage();
    void InitializeDynamicsGroup(QWidget* page, QRect geometry);
    TStrokeStyle GetStrokeStyle() const;
    TDynamics GetDynamics() const;
    // Shows the project's values; the controls' changes meanwhile are no edits.
    void ShowValues();
    void ShowDynamics(const TDynamics& dynamics);
    // The values shown go into the project.
    void PushValues();
    // Greys out the settings that the chosen spacing does not use.
    void ShowSpacing();
    QRadioButton* AddRadioButton(QWidget* page, const QString& name, const QString& caption, QRect geometry, bool checked);

    void comboBox1_SelectedIndexChanged(int index);
    void numericUpDown1_ValueChanged(int value);
    void numericUpDown2_ValueChanged(int value);
    void button1_Click();
    void ModeToggled(bool checked);
    void PushFontAndDerivedKerning();

    TProject& m_project;
    bool m_showing = false;
    QComboBox* comboBox1;
    QLabel* label1;
    NumericUpDown* numericUpDown1;
    QLabel* label2;
    ColorButton* button1;
    QLabel* label3;
    QTabWidget* tabControl1;
    QWidget* tabPage1;
    QLabel* label4;
    NumericUpDown* numericUpDown2;
    QWidget* tabPage2;
    QRadioButton* colorModeNormal;
    QRadioButton* colorModeGradient;
    QRadioButton* colorModeRandom;
    QWidget* tabPage3;
    QRadioButton* lineModeNormal;
    QRadioButton* lineModeBegin;
    QRadioButton* lineModeGradient;
    QWidget* tabPage4;
    QRadioButton* spacingKerning;
    QRadioButton* spacingLetters;
    QLabel* trackingLabel;
    NumericUpDown* trackingUpDown;
    QLabel* smoothingLabel;
    NumericUpDown* smoothingUpDown;
    QCheckBox* repeatText;
    // The "Dynamics" group's controls, in the order of the dynamics' own tables.
    struct ResponseControls {
        QComboBox* source;
        NumericUpDown* minimum;
        NumericUpDown* maximum;
        NumericUpDown* curve;
    };
    std::array<ResponseControls, kDynamicsResponses.size()> m_responses;
    std::array<NumericUpDown*, kDynamicsJitters.size()> m_jitters;
};

} // namespace Zandrel
