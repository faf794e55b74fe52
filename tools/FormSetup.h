// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/model/DrawingLimits.h"
#include "engine/model/Enums.h"
#include "engine/model/TToolWindows.h"
#include "platform/graphics/Font.h"
#include "platform/widgets/ToolWindow.h"

#include <QBrush>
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

// The "Properties" window: font family, size, colour, kerning, the two modes and
// how a stroke follows the pointer and uses the text.
// Every change is pushed into the project at once.
class FormSetup : public ToolWindow, public TSettingsSource {
    Q_OBJECT
public:
    // What the window shows; a project file and the remembered settings keep these.
    using Values = TDrawingValues;
    static constexpr std::int32_t kMinSize = kMinFontSize;
    static constexpr std::int32_t kMaxSize = kMaxFontSize;
    static constexpr std::int32_t kMinKerning = Zandrel::kMinKerning;
    static constexpr std::int32_t kMaxKerning = Zandrel::kMaxKerning;

    explicit FormSetup(TProject* project);
    void Close() override { ToolWindow::Close(); }

    Values GetValues() const override;
    // Shows the values and pushes them into the project, the kerning last (a font
    // pushes a kerning derived from it). A family that is not installed leaves the
    // family as it is; the sizes are limited to their ranges.
    void SetValues(const Values& values) override;

    Font GetFont() const override;
    std::int32_t GetFontHeight() const override;
    QBrush GetBrush() const override;
    QColor GetColor() const override;
    float GetKerning() const override;

private:
    void InitializeComponent();
    void InitializeFontsPage();
    void InitializeColorsPage();
    void InitializeSizePage();
    void InitializeStrokePage();
    void InitializeDynamicsGroup(QWidget* page, QRect geometry);
    TStrokeStyle GetStrokeStyle() const;
    TDynamics GetDynamics() const;
    void ShowDynamics(const TDynamics& dynamics);
    void PushStrokeStyle();
    // Greys out the settings that the chosen spacing does not use.
    void ShowSpacing();
    QRadioButton* AddRadioButton(QWidget* page, const QString& name, const QString& caption, QRect geometry, bool checked);

    void comboBox1_SelectedIndexChanged(int index);
    void numericUpDown1_ValueChanged(int value);
    void numericUpDown2_ValueChanged(int value);
    void button1_Click();
    void colorModeNormal_CheckedChanged(bool checked);
    void colorModeGradient_CheckedChanged(bool checked);
    void colorModeRandom_CheckedChanged(bool checked);
    void lineModeNormal_CheckedChanged(bool checked);
    void lineModeBegin_CheckedChanged(bool checked);
    void lineModeGradient_CheckedChanged(bool checked);
    void PushFontAndDerivedKerning();

    TProject* m_project = nullptr;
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
