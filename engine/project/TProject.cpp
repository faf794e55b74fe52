// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"

#include "engine/core/ProjectLimits.h"
#include "engine/project/TCancelStep.h"
#include "engine/project/TFinishStep.h"
#include "engine/project/TLayStep.h"
#include "engine/project/TRemoveStep.h"
#include "engine/project/TRenderStep.h"
#include "platform/io/Bitmap.h"

#include <QCoreApplication>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TProject)
};

} // namespace

Result<std::unique_ptr<TProject>> TProject::CreateBlank(std::int32_t x, std::int32_t y)
{
    // Widened to 64 bits before taking the absolute value, because |INT32_MIN| is 2147483648, one
    // more than a 32-bit integer holds; that is the one input the check below refuses.
    const std::int64_t width = std::llabs(std::int64_t(x));
    const std::int64_t height = std::llabs(std::int64_t(y));
    if (width > INT32_MAX || height > INT32_MAX)
        return Error{Messages::tr("A canvas of %1 × %2 pixels cannot be made.").arg(width).arg(height)};
    Result<QImage> bitmap = CreateBlankBitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (!bitmap)
        return Error{bitmap.ErrorMessage()};
    return std::make_unique<TProject>(bitmap.TakeValue());
}

// Members are initialised in the order the class declares them: the width and height are read from
// the bitmap before it is moved into the document, and the font and brush come after the values
// they are made from.
TProject::TProject(QImage bmp)
    : m_width(std::abs(bmp.width()))
    , m_height(std::abs(bmp.height()))
    , m_document(std::move(bmp))
    , m_values(DefaultDrawingValues())
    , m_font(m_values.family, float(m_values.size))
    , m_brush(m_values.color)
{
    m_laying.Layout().SetDistance(float(m_values.kerning));
    m_document.SetListener(&m_painting);
}

TProject::~TProject() = default;

void TProject::SetDrawingValues(const TDrawingValues& values)
{
    // Values are limited before they are compared, so a request beyond a range that ends up at the
    // current value changes nothing and calls no listener.
    const TDrawingValues limited = Limited(values);
    if (limited == m_values)
        return;
    if (limited.family != m_values.family || limited.size != m_values.size)
        m_font = Font(limited.family, float(limited.size));
    if (limited.color != m_values.color)
        m_brush = QBrush(limited.color);
    // Within a stroke the size modes change the spacing: only another kerning replaces it.
    const bool kerning = limited.kerning != m_values.kerning;
    // The old values are needed for every comparison above, the kerning's included, so they are
    // replaced only here.
    m_values = limited;
    if (kerning)
        SetDistance(float(limited.kerning));
    // Called last, so a listener reading back finds the new values, font and brush. One that sets
    // the same values again returns early above and does not loop.
    if (m_valuesChanged)
        m_valuesChanged();
}

void TProject::Restore(Stroke pending, std::vector<Stroke> finished, const Continuation& continuation,
                       const TView& view)
{
    m_document.Restore(std::move(pending), std::move(finished));
    // Ids go on from the highest among the restored strokes: a pending 4 with finished 2 and 7
    // leaves 7 as the last one used.
    m_lastStrokeId = GetArray().Id();
    for (const Stroke& stroke : GetArrayList())
        m_lastStrokeId = std::max(m_lastStrokeId, stroke.Id());
    // The exchange writes the previous continuation into its argument, so it gets a copy that is
    // then dropped.
    Continuation restored = continuation;
    ExchangeContinuation(restored);
    m_view = view;
    // Comes after the strokes and the view are both in place, since the layers are drawn from
    // them.
    m_painting.DrawAgain();
}

void TProject::Paint(Graphics& g, const QRect& area)
{
    m_painting.Paint(g, area);
}

TProject::Continuation TProject::GetContinuation() const
{
    return m_laying.Layout().GetContinuation();
}

void TProject::Move(std::int32_t xOffset, std::int32_t yOffset)
{
    m_view.Move(QPoint(xOffset, yOffset));
}

void TProject::ZoomAbout(double zoom, QPoint anchor)
{
    m_view = m_view.ZoomedAbout(zoom, anchor);
}

void TProject::Fit(QSize drawingArea)
{
    m_view = TView::Fitting(QSize(m_width, m_height), drawingArea);
}

Status TProject::Save(const QString& filename, ImageFileFormat format)
{
    Status saved = SaveImage(GetBitmap(), filename, format);
    // A failed save leaves the project modified.
    if (saved)
        MarkSaved();
    return saved;
}

Status TProject::FinishArray()
{
    if (GetArray().empty())
        return {};
    // Checked before the drag is ended, so a refusal leaves the drag and the pending stroke
    // untouched.
    if (std::int64_t(GetArrayList().size()) >= kMaxFinishedStrokes)
        return Error{Messages::tr("The picture has the %1 finished texts a project can have: this text stays "
                                  "pending. Rendering the finished texts into the image makes room.")
                         .arg(kMaxFinishedStrokes)};
    // The drag ends before the step is made: the step's constructor reads the pending part's
    // revision, which a drag still laying glyphs belongs to, and the drag's own step stays a
    // separate one before this.
    EndDrag();
    auto step = std::make_shared<TFinishStep>(m_document);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Finish Text"));
    return {};
}

void TProject::CancelArray()
{
    if (GetArray().empty())
        return;
    // As in FinishArray, the open drag is closed before the step notes the revisions it goes back
    // to.
    EndDrag();
    auto step = std::make_shared<TCancelStep>(m_document);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Cancel Text"));
}

void TProject::RemoveLastArray()
{
    // With nothing finished there is no step to record, and an open drag goes on.
    if (GetArrayList().empty())
        return;
    EndDrag();
    auto step = std::make_shared<TRemoveStep>(m_document);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Remove Last Finished Text"));
}

Status TProject::WriteArrays()
{
    if (GetArrayList().empty())
        return {};
    EndDrag();
    auto step = std::make_shared<TRenderStep>(m_document);
    // The step gets the drawing as a callback, so it can render through the painting's caches
    // without knowing the project.
    const Status rendered = step->Do([this](Graphics& g, const std::vector<QRect>& inked) { DrawFinished(g, inked); });
    // Unlike the other steps, this one can fail; it is recorded only on success, so the history
    // never holds a render that did not happen.
    if (rendered)
        m_history.Record(std::move(step), Messages::tr("Render"));
    return rendered;
}

Status TProject::MayLay() const
{
    // Asked before a glyph is laid: one below the limit still allows that glyph, and reaching the
    // limit refuses the next.
    if (GetGlyphCount() < kMaxProjectGlyphs)
        return {};
    return Error{Messages::tr("The picture has the %1 glyphs a project can have: no more are laid. Rendering "
                              "the finished texts into the image makes room.")
                     .arg(kMaxProjectGlyphs)};
}

float TProject::GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return TStrokeLayout::GetAngle(x1, y1, x2, y2);
}

float TProject::GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         std::int32_t x3, std::int32_t y3)
{
    return TStrokeLayout::GetAngle(x1, y1, x2, y2, x3, y3);
}

} // namespace Zandrel
