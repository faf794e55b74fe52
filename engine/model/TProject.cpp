// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model/TProject.h"

#include "engine/history/TCancelStep.h"
#include "engine/history/TFinishStep.h"
#include "engine/history/TLayStep.h"
#include "engine/history/TRemoveStep.h"
#include "engine/history/TRenderStep.h"
#include "engine/model/ProjectLimits.h"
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

// Shared by all projects and not owned here. The constructor reads it, so UseToolWindows must have
// run first, and the object it points to must still exist whenever a project is made.
TToolWindows* g_toolWindows = nullptr;

QPoint Within(QPoint at)
{
    const auto within = [](int value) { return int(std::clamp<std::int64_t>(value, -kMaxCoordinate, kMaxCoordinate)); };
    return QPoint(within(at.x()), within(at.y()));
}

} // namespace

// Walks the whole stroke to add up its trace points, so the cost grows with its length. The
// project therefore keeps running totals and counts again only when whole strokes change hands.
TProject::Count TProject::Count::Of(const Stroke& stroke)
{
    Count count{std::int64_t(stroke.size()), 0};
    for (const TSymbol& glyph : stroke)
        count.tracePoints += std::int64_t(glyph.GetTrace().size());
    return count;
}

TProject::Count& TProject::Count::operator+=(const Count& other)
{
    glyphs += other.glyphs;
    tracePoints += other.tracePoints;
    return *this;
}

TProject::Count& TProject::Count::operator-=(const Count& other)
{
    glyphs -= other.glyphs;
    tracePoints -= other.tracePoints;
    return *this;
}

Result<std::unique_ptr<TProject>> TProject::CreateBlank(std::int32_t x, std::int32_t y)
{
    // Widened to 64 bits before the sign is dropped, because the absolute value of INT32_MIN does
    // not fit in 32 bits: -2147483648 becomes 2147483648 and is refused below, while -800 simply
    // becomes 800.
    const std::int64_t width = std::llabs(std::int64_t(x));
    const std::int64_t height = std::llabs(std::int64_t(y));
    if (width > INT32_MAX || height > INT32_MAX)
        return Error{Messages::tr("A canvas of %1 × %2 pixels cannot be made.").arg(width).arg(height)};
    Result<QImage> bitmap = CreateBlankBitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (!bitmap)
        return Error{bitmap.ErrorMessage()};
    return std::make_unique<TProject>(bitmap.TakeValue());
}

// Members are initialised in the order the header declares them, with width and height ahead of
// the bitmap, so bmp is still whole when its size is read. Moving m_bitmap above them would break
// that.
TProject::TProject(QImage bmp)
    : m_width(std::abs(bmp.width()))
    , m_height(std::abs(bmp.height()))
    , m_bitmap(std::move(bmp))
    , m_font(QStringLiteral("Arial"), 14.0f)
    , m_brush(Qt::black)
    , m_layout(10.0f)
{
    if (!g_toolWindows)
        qFatal("A project was made before the program said where its tool windows come from.");
    m_formText = g_toolWindows->MakeText();
    // The settings window already pushes a font and a spacing into this project while it is built.
    m_formSetup = g_toolWindows->MakeSettings(*this);
    // The initialiser list's Arial 14 and black are placeholders; from here the project holds what
    // the settings window holds.
    m_font = m_formSetup->GetFont();
    m_brush = m_formSetup->GetBrush();
    m_layout.SetDistance(m_formSetup->GetKerning());
    m_colorMode = EnumColorModeNormal;
    m_lineMode = EnumLineModeNormal;
    // The callback captures this, which stays valid because the history is a member and the
    // project cannot be copied.
    m_history.SetBeforeEachStep([this] { m_painting.RefineAll(); });
}

TProject::~TProject() = default;

void TProject::UseToolWindows(TToolWindows& windows)
{
    g_toolWindows = &windows;
}

void TProject::Restore(Stroke pending, std::vector<Stroke> finished, const Continuation& continuation,
                       const TView& view)
{
    m_array = std::move(pending);
    m_arrayList = std::move(finished);
    // m_finishedUnder runs parallel to m_arrayList, one entry per finished stroke. The tiles
    // beneath restored strokes are not known, so each entry starts as an empty weak pointer.
    m_finishedUnder.assign(m_arrayList.size(), TilesUnder());
    m_pendingTracePoints = Count::Of(m_array).tracePoints;
    m_finishedCount = Count();
    for (const Stroke& stroke : m_arrayList)
        m_finishedCount += Count::Of(stroke);
    // ExchangeContinuation takes a reference it can change, so the const argument is copied first.
    Continuation restored = continuation;
    ExchangeContinuation(restored);
    m_view = view;
    m_painting.DrawAgain();
}

void TProject::Paint(Graphics& g, const QRect& area)
{
    // Painting reports when it has let its tiles go, and the history must then forget the ones it
    // refers to.
    if (m_painting.Paint(g, area) == TPainting::Tiles::LetGo)
        m_history.ForgetTiles();
}

void TProject::Close()
{
    m_formSetup->Close();
    m_formText->Close();
}

TProject::Continuation TProject::GetContinuation() const
{
    return m_layout.GetContinuation();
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
    // Only a successful write marks the project as saved; after a failure it still counts as
    // modified.
    Status saved = SaveImage(m_bitmap, filename, format);
    if (saved)
        MarkSaved();
    return saved;
}

// With nothing pending this succeeds and records no step. The limit is tested before anything is
// touched, so a refusal leaves the pending stroke and an open drag as they were.
Status TProject::FinishArray()
{
    if (m_array.empty())
        return {};
    if (std::int64_t(m_arrayList.size()) >= kMaxFinishedStrokes)
        return Error{Messages::tr("The picture has the %1 finished texts a project can have: this text stays "
                                  "pending. Rendering the finished texts into the image makes room.")
                         .arg(kMaxFinishedStrokes)};
    // The drag is closed first so that its remaining pen trace joins the last glyph before the
    // stroke is finished, and so that its step is complete before the next one is recorded.
    EndDrag();
    m_painting.RefineAll();
    auto step = std::make_shared<TFinishStep>(*this);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Finish Text"));
    return {};
}

// Follows the same order as FinishArray, but needs no limit check because it adds no finished
// stroke.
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
    // The step is recorded only if rendering worked, so a failed render leaves nothing to undo.
    // The drag has been ended by then in either case.
    const Status rendered = step->Do();
    if (rendered)
        m_history.Record(std::move(step), Messages::tr("Render"));
    return rendered;
}

void TProject::EndDrag()
{
    // The pen's way after the drag's last glyph stays with that glyph.
    if (m_openDrag && !m_trace.empty() && !m_array.empty()) {
        // The trace is extended in a copy and set back on the glyph. Points waiting in m_trace are
        // not yet part of m_pendingTracePoints, so they are added here once, as Append does for
        // those it attaches.
        TPenTrace trace = m_array.back().GetTrace();
        trace.insert(trace.end(), m_trace.begin(), m_trace.end());
        m_array.back().SetTrace(std::move(trace));
        m_pendingTracePoints += std::int64_t(m_trace.size());
    }
    // Cleared even when no drag is open, so that a press that laid no glyph leaves no points
    // behind for a later one.
    m_trace.clear();
    // The pointer is cleared before the callback runs, so a repeated call stops here and reports
    // nothing twice.
    if (!std::exchange(m_openDrag, nullptr))
        return;
    m_history.KeepWithinBound();
    if (m_dragChanged)
        m_dragChanged();
}

// The step enters the history before the drag's first glyph is laid, and glyphs laid until EndDrag
// belong to it. m_openDrag is a plain pointer that does not keep the step alive; DragUndone clears
// it when that step is undone.
void TProject::OpenDrag()
{
    if (m_openDrag)
        return;
    auto step = std::make_shared<TLayStep>(*this);
    m_openDrag = step.get();
    m_history.Record(std::move(step), Messages::tr("Draw"));
}

// The limit itself is already full: with kMaxProjectGlyphs - 1 glyphs one more may be laid, with
// kMaxProjectGlyphs none.
Status TProject::MayLay() const
{
    if (GetGlyphCount() < kMaxProjectGlyphs)
        return {};
    return Error{Messages::tr("The picture has the %1 glyphs a project can have: no more are laid. Rendering "
                              "the finished texts into the image makes room.")
                     .arg(kMaxProjectGlyphs)};
}

Status TProject::AddToArray(std::int32_t x, std::int32_t y)
{
    // Asked before the drag is opened and a character taken, so a refusal leaves neither an empty
    // step nor used-up text.
    if (Status may = MayLay(); !may)
        return may;
    OpenDrag();
    const QPoint at = m_view.ToCanvas(QPoint(x, y));
    float angle = 0.0f;
    const std::int32_t count = static_cast<std::int32_t>(m_array.size());
    // Glyphs turn along the path, not along where the dynamics moved them.
    if (count <= 0) {
        m_layout.StartStroke(m_formSetup->GetColor(), m_formSetup->GetKerning());
    } else if (count == 1) {
        // The first glyph was laid at angle 0 because one point gives no direction. The second
        // point supplies it, and both glyphs take that angle.
        TSymbol& only = m_array[0];
        const QPoint from = only.PathPoint();
        const float a = -GetAngle(from.x(), from.y(), at.x(), at.y());
        // The path's angle and the dynamics' turn are kept apart. With a path angle of 30 and a
        // turn of 5, the first glyph is set to 35, while the new glyph starts from 30 and
        // MakeGlyph adds its own turn.
        Turn(only, a + only.GetTurn());
        angle = a;
    } else {
        TSymbol& last = m_array[count - 1];
        const QPoint before = m_array[count - 2].PathPoint();
        const QPoint lastAt = last.PathPoint();
        Turn(last, -GetAngle(before.x(), before.y(), lastAt.x(), lastAt.y(), at.x(), at.y()) + last.GetTurn());
        angle = -GetAngle(lastAt.x(), lastAt.y(), at.x(), at.y());
    }
    QString character = TakeCharacter();
    QBrush brush = m_layout.NextBrush(m_colorMode, m_brush);
    Font font = m_layout.NextFont(m_lineMode, count, m_font, m_formSetup->GetFontHeight());
    Append(MakeGlyph(std::move(character), at, angle, std::move(brush), font, VaryNext(m_layout)));
    return {};
}

// The bounds are noted before and after the change, so that both the place the glyph leaves and
// the one it now covers are painted again.
void TProject::Turn(TSymbol& glyph, float angle)
{
    m_painting.NoteChanged(glyph.GetBounds());
    glyph.SetAngle(angle);
    m_painting.NoteChanged(glyph.GetBounds());
}

// The layout is a parameter so that LayAlongPath can ask about a stroke that has not started yet.
// The index passed on is the current size of m_array, so this must be called before the new glyph
// is appended.
TGlyphVariation TProject::VaryNext(const TStrokeLayout& layout) const
{
    if (m_style.dynamics.IsOff())
        return TGlyphVariation();
    return Vary(m_style.dynamics, m_pen, layout.GetContinuation().seed, m_array.size());
}

TSymbol TProject::MakeGlyph(QString character, QPoint at, float angle, QBrush brush, const Font& font,
                           const TGlyphVariation& variation)
{
    // The angle is in degrees. With an across of 5, an angle of 0 moves the glyph 5 pixels up, and
    // an angle of 90 moves it 5 pixels to the right.
    const double radians = qDegreesToRadians(double(angle));
    // However far from the canvas the pointer goes, the glyph and its path stay where a project file keeps them.
    const QPoint path = Within(at);
    // To the left of the glyph's direction on screen, where y grows downward.
    const QPoint placed = Within(QPoint(path.x() + qRound(variation.across * std::sin(radians)),
                                        path.y() + qRound(-variation.across * std::cos(radians))));
    // A neutral variation keeps the brush as it came; otherwise it is replaced by a solid brush of
    // the varied colour.
    if (variation.opacity != 1.0 || variation.hue != 0.0 || variation.lightness != 0.0)
        brush = QBrush(Zandrel::Varied(brush.color(), variation));
    TSymbol glyph(std::move(character), placed.x(), placed.y(), angle + variation.turn, std::move(brush),
                  Zandrel::Varied(font, variation));
    // The offset is taken after both points were clamped, so it matches where the glyph really
    // stands. AddToArray later aims by the path point, not by the shifted place.
    glyph.KeepVariation(variation.turn, placed - path);
    return glyph;
}

// Points left from an earlier press are dropped. Times are stored relative to this sample, so its
// own trace point gets time 0.
void TProject::StartPen(const TPenSample& sample)
{
    m_pen.Start(sample);
    m_trace.clear();
    m_pressTime = sample.time;
    Trace(sample);
}

void TProject::MovePen(const TPenSample& sample)
{
    m_pen.Move(sample);
    Trace(sample);
}

// Adds a point to the trace waiting for the next glyph. The project's limit counts attached and
// waiting points together, and points beyond a limit are dropped without an error. A missing
// pressure or tilt is stored as zero when the other one is reported.
void TProject::Trace(const TPenSample& sample)
{
    // A mouse reports nothing that the glyphs' own places do not keep.
    if ((!sample.pressure && !sample.tilt) || m_trace.size() >= kMaxTraceBetweenGlyphs ||
        GetTracePointCount() + std::int64_t(m_trace.size()) >= kMaxTracePoints)
        return;
    using Point = TPenTracePoint;
    const QPointF at = m_view.ToCanvasF(sample.at) * Point::kPerPixel;
    const QPointF tilt = sample.tilt.value_or(QPointF()) * Point::kPerDegree;
    const auto within = [](double value, double bound) { return std::clamp(value, -bound, bound); };
    const double pressure = std::clamp(sample.pressure.value_or(0.0), 0.0, 1.0) * Point::kPressureUnits;
    // Values are clamped before they are narrowed to the stored integer types. A sample timed
    // before the press gets time 0, and a pressure of 1.7 is kept as 1.0, which is kPressureUnits.
    m_trace.push_back(Point{std::int32_t(qRound(within(at.x(), kMaxTraceCoordinate))),
                            std::int32_t(qRound(within(at.y(), kMaxTraceCoordinate))),
                            std::int32_t(std::clamp<std::int64_t>(sample.time - m_pressTime, 0, INT32_MAX)),
                            std::int16_t(qRound(pressure)), std::int16_t(qRound(within(tilt.x(), Point::kMaxTilt))),
                            std::int16_t(qRound(within(tilt.y(), Point::kMaxTilt)))});
}

// A drag must be open, because m_openDrag is dereferenced when a glyph settles. The waiting trace
// moves into the glyph, leaving m_trace empty for the way to the next one.
void TProject::Append(TSymbol glyph)
{
    m_pendingTracePoints += std::int64_t(m_trace.size());
    glyph.SetTrace(std::exchange(m_trace, TPenTrace()));
    // Read before the glyph is moved into m_array. The layout goes on from this path point, so the
    // dynamics' shifts do not add up along the stroke.
    const QPoint at = glyph.PathPoint();
    m_painting.RefinePending();
    m_array.push_back(std::move(glyph));
    m_painting.NoteChanged(m_array.back().GetBounds());
    // The glyph two before the new one can no longer turn: it is drawn once, for good.
    if (const std::size_t turning = m_painting.FirstTurningGlyph(); turning > 0)
        m_painting.Settle(m_array[turning - 1], m_openDrag->PendingTilesBefore());
    m_layout.Laid(at);
    if (m_dragChanged)
        m_dragChanged();
}

void TProject::StartPath(QPointF at)
{
    m_letters.Start(m_view.ToCanvasF(at), m_style.tracking, m_style.smoothing);
}

Status TProject::ExtendPath(QPointF at)
{
    m_letters.MoveTo(m_view.ToCanvasF(at));
    return LayAlongPath();
}

Status TProject::EndPath(QPointF at)
{
    m_letters.Release(m_view.ToCanvasF(at));
    Status laid = LayAlongPath();
    // The drag ends even if laying was refused; the refusal is still returned.
    EndDrag();
    return laid;
}

Status TProject::LayAlongPath()
{
    // Each round lays one glyph, so a single pointer move can lay several or none. The loop ends
    // when the path has no room for the next character or when the glyph limit refuses it.
    for (;;) {
        const std::int32_t count = static_cast<std::int32_t>(m_array.size());
        const std::int32_t size = m_formSetup->GetFontHeight();
        // A new stroke's first glyph is measured as the stroke would start, but the
        // stroke starts only once the glyph is laid, inside the drag's history step.
        std::optional<TStrokeLayout> starting;
        if (count == 0) {
            starting = m_layout;
            starting->StartStroke(m_formSetup->GetColor(), m_formSetup->GetKerning());
        }
        const TStrokeLayout& measuring = starting ? *starting : m_layout;
        // The glyph is spaced at the size the dynamics give it.
        const TGlyphVariation variation = VaryNext(measuring);
        // The character is only peeked at, so the text is not used up when no place is found.
        const std::optional<TLetterSpacing::Placement> place = m_letters.Next(
            PeekCharacter(), Zandrel::Varied(measuring.PeekFont(m_lineMode, count, m_font, size), variation));
        if (!place)
            return {};
        if (Status may = MayLay(); !may)
            return may;
        OpenDrag();
        // The real stroke starts with the same colour and kerning as the measured copy, so the
        // glyph is laid as it was measured.
        if (count == 0)
            m_layout.StartStroke(m_formSetup->GetColor(), m_formSetup->GetKerning());
        QString taken = TakeCharacter();
        QBrush brush = m_layout.NextBrush(m_colorMode, m_brush);
        const Font font = m_layout.NextFont(m_lineMode, count, m_font, size);
        // Must come before the next line, which moves the character away. The variation that was
        // measured is reused for spacing and for drawing, so the two agree.
        m_letters.Laid(taken, Zandrel::Varied(font, variation), *place);
        Append(MakeGlyph(std::move(taken), place->anchor.toPoint(), place->angle, std::move(brush), font, variation));
    }
}

// Splits the pending stroke: glyphs before first stay, the rest are returned. The index may equal
// the size, which gives an empty stroke, but must not exceed it.
Stroke TProject::TakePendingFrom(std::size_t first)
{
    const auto from = m_array.begin() + static_cast<std::ptrdiff_t>(first);
    Stroke taken(std::make_move_iterator(from), std::make_move_iterator(m_array.end()));
    m_array.erase(from, m_array.end());
    m_pendingTracePoints -= Count::Of(taken).tracePoints;
    return taken;
}

void TProject::AppendPending(Stroke glyphs)
{
    // Counted before the glyphs are moved out on the next line.
    m_pendingTracePoints += Count::Of(glyphs).tracePoints;
    m_array.insert(m_array.end(), std::make_move_iterator(glyphs.begin()), std::make_move_iterator(glyphs.end()));
}

// Returns the earlier angle, so passing that value back restores the glyph. Unlike Turn, it notes
// no changed area.
float TProject::TurnPending(std::size_t index, float angle)
{
    TSymbol& glyph = m_array[index];
    const float was = glyph.GetAngle();
    glyph.SetAngle(angle);
    return was;
}

// Compares identity, so undoing some other step leaves the open drag alone.
void TProject::DragUndone(const TLayStep& step)
{
    if (m_openDrag == &step)
        m_openDrag = nullptr;
}

void TProject::FinishPending(TilesUnder under)
{
    // The running trace total is used instead of a recount: 3 glyphs with 40 pending points add
    // exactly 3 and 40.
    m_finishedCount += Count{std::int64_t(m_array.size()), m_pendingTracePoints};
    m_pendingTracePoints = 0;
    m_arrayList.push_back(std::exchange(m_array, Stroke()));
    m_finishedUnder.push_back(std::move(under));
}

// Reverses FinishPending. It needs at least one finished stroke, and it replaces the pending
// stroke instead of adding to it.
void TProject::UnfinishLast()
{
    m_array = std::move(m_arrayList.back());
    m_arrayList.pop_back();
    m_finishedUnder.pop_back();
    const Count count = Count::Of(m_array);
    m_finishedCount -= count;
    m_pendingTracePoints = count.tracePoints;
}

std::pair<Stroke, TProject::TilesUnder> TProject::TakeLastFinished()
{
    // Both lists give up their last entry together, which keeps them parallel. There must be a
    // finished stroke to take.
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

// Being a swap, a second call with the same arguments restores the first state. The total is
// counted afresh because the whole list changes.
void TProject::ExchangeFinished(std::vector<Stroke>& strokes, std::vector<TilesUnder>& under)
{
    std::swap(m_arrayList, strokes);
    std::swap(m_finishedUnder, under);
    m_finishedCount = Count();
    for (const Stroke& stroke : m_arrayList)
        m_finishedCount += Count::Of(stroke);
}

QString TProject::TakeCharacter()
{
    if (m_style.repeatText) {
        QString character = m_formText->ReadCharacter();
        return character.isEmpty() ? QStringLiteral("*") : character;
    }
    // GetCharacter requires a character to be there, so the count is checked first; an empty text
    // gives an asterisk.
    if (m_formText->GetCharacterCount() > 0)
        return m_formText->GetCharacter();
    return QStringLiteral("*");
}

// Has to give the same character that TakeCharacter gives next, asterisk included, because
// LayAlongPath measures with this one and lays the other.
QString TProject::PeekCharacter() const
{
    const QString character = m_formText->PeekCharacter(m_style.repeatText);
    return character.isEmpty() ? QStringLiteral("*") : character;
}

float TProject::GetOffsetFromLastPoint(std::int32_t x, std::int32_t y) const
{
    return m_layout.OffsetFrom(m_view.ToCanvas(QPoint(x, y)));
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

// Replaces the whole brush with a solid one. It is read when the next glyph is laid; glyphs
// already laid keep their own.
void TProject::SetBrush(const QColor& color)
{
    m_brush = QBrush(color);
}

void TProject::SetFont(const Font& fnt)
{
    m_font = fnt;
}

void TProject::SetDistance(float kerning)
{
    m_layout.SetDistance(kerning);
}

// Takes effect from the next glyph, even in the middle of a stroke, since the mode is passed to
// the layout for each glyph.
void TProject::SetColorMode(EnumColorMode mode)
{
    m_colorMode = mode;
}

void TProject::SetLineMode(EnumLineMode mode)
{
    m_lineMode = mode;
}

void TProject::SetRandomSeed(std::uint32_t seed)
{
    m_layout.SetRandomSeed(seed);
}

} // namespace Zandrel
