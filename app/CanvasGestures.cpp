// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing area's gestures: laying glyphs with the left button, panning with
// the right one or the scrollbars, the context menu, the wheel and zoom.
#include "app/Form1.h"
#include "engine/model/Geometry.h"
#include "engine/model/TProject.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/DrawingArea.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zandrel {

namespace {

// A wheel notch, in eighths of a degree.
constexpr int kNotch = 120;

// A scrollbar showing where a view of |page| pixels, |value| pixels past the
// canvas's start, is along a canvas |extent| pixels long; the view may be beyond it.
void ShowAlong(QScrollBar* bar, int value, int extent, int page)
{
    const QSignalBlocker quiet(bar);
    bar->setRange(std::min(0, value), std::max(extent - page, value));
    bar->setPageStep(page);
    bar->setSingleStep(std::max(1, page / 20));
    bar->setValue(value);
}

TPenSample SampleOf(const MouseEventArgs& e)
{
    return TPenSample{e.Position, e.Time, e.Pressure, e.Tilt};
}

// A right press and release closer than this open the context menu.
constexpr float kClickDistance = 3.0f;

} // namespace

void Form1::pictureBox1_Paint(Graphics& g, const QRect& area)
{
    if (!project)
        return;
    project->Paint(g, area);
    if (project->IsRefining())
        refining->start();
}

void Form1::LayGlyph(const MouseEventArgs& e)
{
    ShowRefusal(project->AddToArray(e.X, e.Y));
    ShowCommandStates();
    // Only the glyphs that changed are painted again, so drawing stays instant on a full canvas.
    pictureBox1->update(project->TakeChangedArea());
}

void Form1::pictureBox1_MouseDown(const MouseEventArgs& e)
{
    if (!project)
        return;
    if (e.Button == MouseButton::Left) {
        mouse.SetLMB(true);
        project->StartPen(SampleOf(e));
        // The spacing stays the one the drag started with, whatever the settings do meanwhile.
        dragAlongPath = project->GetDrawingValues().stroke.spacingMode == EnumSpacingModeLetters;
        if (dragAlongPath) {
            project->StartPath(e.Position);
            return;
        }
        LayGlyph(e);
    }
    if (e.Button == MouseButton::Right) {
        mouse.SetRMB(true);
        mouse.SetRMBDown(e.X, e.Y);
    }
}

void Form1::pictureBox1_MouseMove(const MouseEventArgs& e)
{
    if (!project)
        return;
    mouse.SetPosition(e.X, e.Y);
    if (mouse.GetLMB())
        project->MovePen(SampleOf(e));
    if (mouse.GetLMB() && dragAlongPath) {
        ShowRefusal(project->ExtendPath(e.Position));
        ShowCommandStates();
        pictureBox1->update(project->TakeChangedArea());
        return;
    }
    if (mouse.GetLMB()) {
        const float distance = project->GetOffsetFromLastPoint(e.X, e.Y);
        if (distance > project->GetDistance())
            LayGlyph(e);
        return;
    }
    if (mouse.GetRMB()) {
        const QPoint offset = mouse.GetOffset();
        Pan(offset.x(), offset.y());
    }
}

void Form1::Pan(int dx, int dy)
{
    if (!project || (dx == 0 && dy == 0))
        return;
    project->Move(dx, dy);
    // Canvas and glyphs move together: the picture shifts and only the uncovered strips are painted.
    pictureBox1->ScrollBy(dx, dy);
    ShowView();
}

void Form1::Zoom(double zoom, QPoint anchor)
{
    if (!project)
        return;
    const double ratio = pictureBox1->devicePixelRatioF();
    const double layerScale = project->GetView().LayerScale(ratio);
    project->ZoomAbout(zoom, anchor);
    ShowView();
    if (project->GetView().LayerScale(ratio) == layerScale) {
        pictureBox1->update();
        return;
    }
    // Past a halving every glyph is drawn again, which takes a while among many.
    const BusyCursor busy;
    pictureBox1->repaint();
}

void Form1::FitCanvas()
{
    if (!project)
        return;
    project->Fit(pictureBox1->size());
    pictureBox1->update();
    ShowView();
}

void Form1::ShowView()
{
    const bool shown = project != nullptr;
    horizontalScroll->setEnabled(shown);
    verticalScroll->setEnabled(shown);
    zoomLabel->setText(shown ? tr("%1%").arg(qRound(project->GetView().GetZoom() * 100)) : QString());
    if (!shown)
        return;
    const QRect canvas = project->GetView().ToDrawingArea(QRect(0, 0, project->GetWidth(), project->GetHeight()));
    ShowAlong(horizontalScroll, -project->GetX(), canvas.width(), pictureBox1->width());
    ShowAlong(verticalScroll, -project->GetY(), canvas.height(), pictureBox1->height());
}

void Form1::pictureBox1_Wheel(const WheelEventArgs& e)
{
    if (!project)
        return;
    if (e.control) {
        // A touchpad reports a notch in many small turns: they add up to steps.
        wheelZoom += e.angleDelta.y();
        double zoom = project->GetView().GetZoom();
        for (; wheelZoom >= kNotch; wheelZoom -= kNotch)
            zoom = TView::StepIn(zoom);
        for (; wheelZoom <= -kNotch; wheelZoom += kNotch)
            zoom = TView::StepOut(zoom);
        if (zoom != project->GetView().GetZoom())
            Zoom(zoom, e.position);
        return;
    }
    // Shift turns the wheel's scrolling sideways.
    auto sideways = [&e](QPoint delta) { return e.shift && delta.x() == 0 ? QPoint(delta.y(), 0) : delta; };
    QPoint delta = sideways(e.pixelDelta);
    if (delta.isNull()) {
        const QPoint angle = sideways(e.angleDelta);
        const int lines = QApplication::wheelScrollLines();
        delta = QPoint(angle.x() * lines * horizontalScroll->singleStep() / kNotch,
                       angle.y() * lines * verticalScroll->singleStep() / kNotch);
    }
    Pan(delta.x(), delta.y());
}

void Form1::pictureBox1_MouseUp(const MouseEventArgs& e)
{
    if (!project)
        return;
    if (e.Button == MouseButton::Left) {
        mouse.SetLMB(false);
        if (std::exchange(dragAlongPath, false)) {
            ShowRefusal(project->EndPath(e.Position));
            ShowCommandStates();
            pictureBox1->update(project->TakeChangedArea());
        }
        project->EndDrag();
    }
    if (e.Button != MouseButton::Right)
        return;
    mouse.SetRMB(false);
    if (mouse.GetLMB())
        return;
    const QPoint pressed = mouse.GetRMBDown();
    if (Length(std::int64_t(pressed.x()) - e.X, std::int64_t(pressed.y()) - e.Y) < kClickDistance)
        contextMenu1->popup(pictureBox1->mapToGlobal(QPoint(e.X, e.Y)));
}

} // namespace Zandrel
