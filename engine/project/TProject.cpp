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

TProject::Count TProject::Count::Of(const Stroke& stroke)
{
    Count count{std::int64_t(stroke.size()), 0, stroke.Source().EventCount()};
    for (const TSymbol& glyph : stroke)
        count.tracePoints += std::int64_t(glyph.GetTrace().size());
    return count;
}

TProject::Count& TProject::Count::operator+=(const Count& other)
{
    glyphs += other.glyphs;
    tracePoints += other.tracePoints;
    events += other.events;
    return *this;
}

TProject::Count& TProject::Count::operator-=(const Count& other)
{
    glyphs -= other.glyphs;
    tracePoints -= other.tracePoints;
    events -= other.events;
    return *this;
}

Result<std::unique_ptr<TProject>> TProject::CreateBlank(std::int32_t x, std::int32_t y)
{
    const std::int64_t width = std::llabs(std::int64_t(x));
    const std::int64_t height = std::llabs(std::int64_t(y));
    if (width > INT32_MAX || height > INT32_MAX)
        return Error{Messages::tr("A canvas of %1 × %2 pixels cannot be made.").arg(width).arg(height)};
    Result<QImage> bitmap = CreateBlankBitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (!bitmap)
        return Error{bitmap.ErrorMessage()};
    return std::make_unique<TProject>(bitmap.TakeValue());
}

TProject::TProject(QImage bmp)
    : m_width(std::abs(bmp.width()))
    , m_height(std::abs(bmp.height()))
    , m_bitmap(std::move(bmp))
    , m_values(DefaultDrawingValues())
    , m_font(m_values.family, float(m_values.size))
    , m_brush(m_values.color)
{
    m_laying.Layout().SetDistance(float(m_values.kerning));
    m_history.SetBeforeEachStep([this] { m_painting.RefineAll(); });
}

TProject::~TProject() = default;

void TProject::SetDrawingValues(const TDrawingValues& values)
{
    const TDrawingValues limited = Limited(values);
    if (limited == m_values)
        return;
    if (limited.family != m_values.family || limited.size != m_values.size)
        m_font = Font(limited.family, float(limited.size));
    if (limited.color != m_values.color)
        m_brush = QBrush(limited.color);
    // Within a stroke the size modes change the spacing: only another kerning replaces it.
    const bool kerning = limited.kerning != m_values.kerning;
    m_values = limited;
    if (kerning)
        SetDistance(float(limited.kerning));
    if (m_valuesChanged)
        m_valuesChanged();
}

void TProject::Restore(Stroke pending, std::vector<Stroke> finished, const Continuation& continuation,
                       const TView& view)
{
    m_array = std::move(pending);
    m_arrayList = std::move(finished);
    m_finishedUnder.assign(m_arrayList.size(), TilesUnder());
    const Count pendingCount = Count::Of(m_array);
    m_pendingTracePoints = pendingCount.tracePoints;
    m_pendingEvents = pendingCount.events;
    m_finishedCount = Count();
    m_lastStrokeId = m_array.Id();
    for (const Stroke& stroke : m_arrayList) {
        m_finishedCount += Count::Of(stroke);
        m_lastStrokeId = std::max(m_lastStrokeId, stroke.Id());
    }
    Continuation restored = continuation;
    ExchangeContinuation(restored);
    m_view = view;
    m_painting.DrawAgain();
}

void TProject::Paint(Graphics& g, const QRect& area)
{
    if (m_painting.Paint(g, area) == TPainting::Tiles::LetGo)
        m_history.ForgetTiles();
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
    Status saved = SaveImage(m_bitmap, filename, format);
    if (saved)
        MarkSaved();
    return saved;
}

Status TProject::FinishArray()
{
    if (m_array.empty())
        return {};
    if (std::int64_t(m_arrayList.size()) >= kMaxFinishedStrokes)
        return Error{Messages::tr("The picture has the %1 finished texts a project can have: this text stays "
                                  "pending. Rendering the finished texts into the image makes room.")
                         .arg(kMaxFinishedStrokes)};
    EndDrag();
    m_painting.RefineAll();
    auto step = std::make_shared<TFinishStep>(*this);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Finish Text"));
    return {};
}

void TProject::CancelArray()
{
    if (m_array.empty())
        return;
    EndDrag();
    m_painting.RefineAll();
    auto step = std::make_shared<TCancelStep>(*this);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Cancel Text"));
}

void TProject::RemoveLastArray()
{
    if (m_arrayList.empty())
        return;
    EndDrag();
    m_painting.RefineAll();
    auto step = std::make_shared<TRemoveStep>(*this);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Remove Last Finished Text"));
}

Status TProject::WriteArrays()
{
    if (m_arrayList.empty())
        return {};
    EndDrag();
    m_painting.RefineAll();
    auto step = std::make_shared<TRenderStep>(*this);
    const Status rendered = step->Do();
    if (rendered)
        m_history.Record(std::move(step), Messages::tr("Render"));
    return rendered;
}

Status TProject::MayLay() const
{
    if (GetGlyphCount() < kMaxProjectGlyphs)
        return {};
    return Error{Messages::tr("The picture has the %1 glyphs a project can have: no more are laid. Rendering "
                              "the finished texts into the image makes room.")
                     .arg(kMaxProjectGlyphs)};
}

void TProject::FinishPending(TilesUnder under)
{
    m_finishedCount += Count{std::int64_t(m_array.size()), m_pendingTracePoints, m_pendingEvents};
    m_pendingTracePoints = 0;
    m_pendingEvents = 0;
    m_arrayList.push_back(std::exchange(m_array, Stroke()));
    m_finishedUnder.push_back(std::move(under));
}

void TProject::UnfinishLast()
{
    m_array = std::move(m_arrayList.back());
    m_arrayList.pop_back();
    m_finishedUnder.pop_back();
    const Count count = Count::Of(m_array);
    m_finishedCount -= count;
    m_pendingTracePoints = count.tracePoints;
    m_pendingEvents = count.events;
}

std::pair<Stroke, TProject::TilesUnder> TProject::TakeLastFinished()
{
    std::pair<Stroke, TilesUnder> last(std::move(m_arrayList.back()), std::move(m_finishedUnder.back()));
    m_arrayList.pop_back();
    m_finishedUnder.pop_back();
    m_finishedCount -= Count::Of(last.first);
    return last;
}

void TProject::PutBackFinished(Stroke glyphs, TilesUnder under)
{
    m_finishedCount += Count::Of(glyphs);
    m_arrayList.push_back(std::move(glyphs));
    m_finishedUnder.push_back(std::move(under));
}

void TProject::ExchangeFinished(std::vector<Stroke>& strokes, std::vector<TilesUnder>& under)
{
    std::swap(m_arrayList, strokes);
    std::swap(m_finishedUnder, under);
    m_finishedCount = Count();
    for (const Stroke& stroke : m_arrayList)
        m_finishedCount += Count::Of(stroke);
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
