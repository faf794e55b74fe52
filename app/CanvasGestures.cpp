// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing area's gestures: the left button's drag goes to the text brush, the
// right one's to panning (a click opens the context menu); the scrollbars, the
// wheel and zoom.
#include "app/Form1.h"
#include "engine/project/TProject.h"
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

} // namespace

void Form1::pictureBox1_Paint(Graphics& g, const QRect& area)
{
    if (!project)
        return;
    project->Paint(g, area);
    if (project->IsRefining())
        refining->start();
}

void Form1::ShowLaid(const Status& laid)
{
    ShowRefusal(laid);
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
        brushTool->Press(e);
    }
    if (e.Button == MouseButton::Right) {
        mouse.SetRMB(true);
        mouse.SetRMBDown(e.X, e.Y);
        panTool->Press(e);
    }
}

void Form1::pictureBox1_MouseMove(const MouseEventArgs& e)
{
    if (!project)
        return;
    mouse.SetPosition(e.X, e.Y);
    if (mouse.GetLMB())
        brushTool->Move(e);
    else if (mouse.GetRMB())
        panTool->Move(e);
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
        brushTool->Release(e);
    }
    if (e.Button != MouseButton::Right)
        return;
    mouse.SetRMB(false);
    // With the left button still down, the right one's click is no click.
    if (!mouse.GetLMB())
        panTool->Release(e);
}

void Form1::MakeCanvasTools()
{
    brushTool = std::make_unique<TextBrushTool>([this] { return project.get(); },
                                                [this](const Status& laid) { ShowLaid(laid); });
    panTool = std::make_unique<PanTool>(mouse, [this](QPoint offset) { Pan(offset.x(), offset.y()); },
                                        [this](QPoint at) { contextMenu1->popup(pictureBox1->mapToGlobal(at)); });
}

} // namespace Zandrel
