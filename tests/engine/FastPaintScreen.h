// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/project/TProject.h"
#include "platform/graphics/Graphics.h"
#include "support/EngineFixtures.h"

#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>

namespace Zandrel::Testing {

inline const QSize kScreen(640, 480);

// A drawing area that, like a widget's backing store, keeps its pixels and
// repaints only the areas the project reports as changed.
class Screen {
public:
    explicit Screen(TProject& project, double ratio = 1.0)
        : m_project(project), m_image((QSizeF(kScreen) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.setDevicePixelRatio(ratio);
        PaintAll();
    }

    void PaintAll() { Paint(QRect(QPoint(0, 0), kScreen)); }

    // The first paint alone, before the drawing area has had time to draw again what it shows rough.
    void PaintFirst()
    {
        QPainter painter(&m_image);
        Graphics graphics(painter);
        m_project.Paint(graphics, QRect(QPoint(0, 0), kScreen));
    }

    void Paint(const QRect& area)
    {
        PaintUntilRefined(m_project, m_image, area);
    }

    void Lay(int x, int y)
    {
        m_project.AddToArray(x, y);
        Paint(m_project.TakeChangedArea());
    }

    // A drag along a curve, laying a glyph wherever the pointer is farther than the
    // spacing, or along its path in the Letters spacing.
    void Drag(QPoint from, QPoint to, double bend)
    {
        if (m_project.GetDrawingValues().stroke.spacingMode == EnumSpacingModeLetters) {
            m_project.StartPath(from);
            for (int step = 1; step <= 200; step += 7) {
                const double t = step / 200.0;
                m_project.ExtendPath(QPointF(from.x() + (to.x() - from.x()) * t,
                                             from.y() + (to.y() - from.y()) * t + bend * std::sin(t * 3.14159)));
                Paint(m_project.TakeChangedArea());
            }
            m_project.EndPath(to);
            Paint(m_project.TakeChangedArea());
            return;
        }
        Lay(from.x(), from.y());
        for (int step = 1; step <= 200; ++step) {
            const double t = step / 200.0;
            const QPoint at(qRound(from.x() + (to.x() - from.x()) * t),
                            qRound(from.y() + (to.y() - from.y()) * t + bend * std::sin(t * 3.14159)));
            if (m_project.GetOffsetFromLastPoint(at.x(), at.y()) > m_project.GetDistance())
                Lay(at.x(), at.y());
        }
        m_project.EndDrag();
    }

    void Undo()
    {
        m_project.GetHistory()->undo();
        Paint(m_project.TakeChangedArea());
    }

    void Redo()
    {
        m_project.GetHistory()->redo();
        Paint(m_project.TakeChangedArea());
    }

    const QImage& Image() const { return m_image; }

private:
    TProject& m_project;
    QImage m_image;
};

inline void Choose(TProject& project, EnumColorMode mode)
{
    ChangeValues(project, [mode](TDrawingValues& values) { values.colorMode = mode; });
}

inline void Choose(TProject& project, EnumLineMode mode)
{
    ChangeValues(project, [mode](TDrawingValues& values) { values.lineMode = mode; });
}

inline void Choose(TProject& project, EnumSpacingMode mode)
{
    ChangeValues(project, [mode](TDrawingValues& values) { values.stroke.spacingMode = mode; });
}

struct PaintCase {
    const char* name;
    std::function<void(TProject&, Screen&)> steps;
    bool transparentCanvas = false;
};

// A 300 × 200 canvas, clear but for a half-transparent band, as an opened PNG can be.
inline std::unique_ptr<TProject> TransparentProject()
{
    QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.fillRect(40, 60, 220, 50, QColor(200, 30, 30, 120));
    painter.end();
    return std::make_unique<TProject>(canvas);
}

// The project a case starts on: the canvas, shown some way into the drawing area,
// a text to lay in the family, and random colours from the seed.
inline std::unique_ptr<TProject> ProjectFor(const PaintCase& paintCase, const QString& family, std::uint32_t seed)
{
    auto project = paintCase.transparentCanvas ? TransparentProject() : MakeProject(300, 200);
    project->Move(120, 91);
    UseFamily(*project, family);
    project->SetRandomSeed(seed);
    SetText(*project, QStringLiteral("Zandrel paints with text, letter by letter. "));
    return project;
}

} // namespace Zandrel::Testing
