// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/StrokeSourceJson.h"

#include "engine/core/DrawingLimits.h"
#include "engine/core/ProjectLimits.h"
#include "engine/document/TView.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace Zandrel {

namespace {

using Kind = TStrokeEvent::Kind;
// The highest kind number that is written or accepted. It relies on Values being the last
// enumerator: a kind added after it would make IsKeptDrag turn the drag down and ReadEvent refuse
// the number.
constexpr std::int64_t kLastKind = std::int64_t(Kind::Values);
// The spacing of the Kerning spacing, as the continuation keeps it.
constexpr double kMaxDistance = kMaxGlyphSize;

// The comparisons are written so that a coordinate that is NaN fails them. Pressure and tilt have
// no range, only the demand to be finite, because a number that is none is written as null and
// would not come back as it was.
bool IsKeptSample(const TPenSample& sample)
{
    const auto within = [](double value) { return std::abs(value) <= kMaxEventCoordinate; };
    return within(sample.at.x()) && within(sample.at.y()) && std::llabs(sample.time) <= kMaxEventTime &&
           (!sample.pressure || std::isfinite(*sample.pressure)) &&
           (!sample.tilt || (std::isfinite(sample.tilt->x()) && std::isfinite(sample.tilt->y())));
}

// Values that Limited would change are not kept, since the file would then have to hold something
// other than what the drag was drawn with. A distance of zero, below zero or NaN fails too.
bool IsKeptValues(const TDragValues& values)
{
    return !values.values.family.isEmpty() && Limited(values.values) == values.values &&
           values.distance > 0.0f && values.distance <= float(kMaxDistance);
}

// Whether the file keeps the drag as it is; counts its characters.
bool IsKeptDrag(const TStrokeDrag& drag, std::size_t& characters)
{
    // A drag has the values it began with and at most one more set for each event, so 3 events
    // allow up to 4 sets; ReadDrag applies the same bound. The negated comparisons also turn away
    // a zoom that is NaN, which plain < and > would let through.
    if (drag.values.empty() || drag.values.size() > drag.events.size() + 1 || !(drag.zoom >= TView::kMinZoom) ||
        !(drag.zoom <= TView::kMaxZoom))
        return false;
    for (const TDragValues& values : drag.values)
        if (!IsKeptValues(values))
            return false;
    // An event of kind Values has to point at an existing set of values, and its sample is not
    // looked at. Any other event needs a known kind and a sample within bounds.
    for (const TStrokeEvent& event : drag.events)
        if (event.kind == Kind::Values ? event.index >= drag.values.size()
                                       : std::int64_t(event.kind) > kLastKind || !IsKeptSample(event.sample))
            return false;
    for (const QString& character : drag.characters)
        if (character.isEmpty() || character.size() > kMaxGlyphText)
            return false;
    // Counts list entries, not the length of their texts: one entry stands for one glyph, even
    // when its text has several characters. A drag that fails adds nothing.
    characters += drag.characters.size();
    return true;
}

// The array has no keys, so its length tells the reader what it holds: 2 elements for a change of
// values, 4 for a bare sample, 5 with a pressure, 7 with a tilt. With a tilt the pressure's place
// is always filled, by null if need be, because otherwise the tilt would be read as a pressure.
void WriteEvent(JsonText& json, const TStrokeEvent& event)
{
    json.OpenArray();
    json.Integer(std::int64_t(event.kind));
    if (event.kind == Kind::Values) {
        json.Integer(event.index);
    } else {
        const TPenSample& sample = event.sample;
        json.Number(sample.at.x());
        json.Number(sample.at.y());
        json.Integer(sample.time);
        // A device without pressure that reports tilt has null in the pressure's
        // place, as JsonText writes a number that is none.
        if (sample.pressure || sample.tilt)
            json.Number(sample.pressure.value_or(std::numeric_limits<double>::quiet_NaN()));
        if (sample.tilt) {
            json.Number(sample.tilt->x());
            json.Number(sample.tilt->y());
        }
    }
    json.CloseArray();
}

// Events refer to the drawing values by their position in the "values" array, so both lists have
// to be written in their stored order.
void WriteDrag(JsonText& json, const TStrokeDrag& drag)
{
    json.OpenObject();
    json.Key("zoom");
    json.Number(drag.zoom);
    json.Key("values");
    json.OpenArray();
    // Each set is a pair, the distance first and the settings object second, and ReadValues tells
    // them apart by position.
    for (const TDragValues& values : drag.values) {
        json.OpenArray();
        json.Number(values.distance);
        WriteSettings(json, values.values);
        json.CloseArray();
    }
    json.CloseArray();
    json.Key("events");
    json.OpenArray();
    for (const TStrokeEvent& event : drag.events)
        WriteEvent(json, event);
    json.CloseArray();
    json.Key("characters");
    json.OpenArray();
    for (const QString& character : drag.characters)
        json.Text(character);
    json.CloseArray();
    json.CloseObject();
}

} // namespace

// Checks the finished drags and then |open| against the same limits, adding up their characters on
// the way. One drag that cannot be kept rules out the whole source, as the reader needs all of
// them to account for the glyphs.
bool IsKept(const Stroke& stroke, const TStrokeDrag* open)
{
    const TStrokeSource& source = stroke.Source();
    if (!source.known || stroke.empty())
        return false;
    std::size_t characters = 0;
    for (const TStrokeDrag& drag : source.drags)
        if (!IsKeptDrag(drag, characters))
            return false;
    if (open && !IsKeptDrag(*open, characters))
        return false;
    // A stroke of 12 glyphs whose drags laid 5 and 4 characters is kept only if |open| brings the
    // other 3. SourceReader::Read demands the same equality.
    return characters == stroke.size();
}

// The open drag goes last into the same list with nothing to mark it, so it reads back as an
// ordinary drag of the stroke. |open| has to be the same for the check and for the writing, or the
// characters would no longer match the glyphs.
void WriteStrokeSource(JsonText& json, const Stroke& stroke, const TStrokeDrag* open)
{
    json.OpenObject();
    json.Key("id");
    // An empty stroke is not asked for its id and gets 0, the number for a stroke that has none
    // yet.
    json.Integer(std::int64_t(stroke.empty() ? 0 : stroke.Id()));
    if (IsKept(stroke, open)) {
        json.Key("seed");
        json.Integer(stroke.Source().seed);
        json.Key("drags");
        json.OpenArray();
        for (const TStrokeDrag& drag : stroke.Source().drags)
            WriteDrag(json, drag);
        if (open)
            WriteDrag(json, *open);
        json.CloseArray();
    }
    json.CloseObject();
}

namespace ProjectJson {

namespace {

using What = std::function<QString()>;

// What a part of |what| is called in a refusal.
What Part(const char* part, const What& what)
{
    // The text is put together only when the function is called, so a value that passes costs no
    // translation. |what| is held by reference: the result must not outlive it, and is meant to be
    // passed directly to a check.
    return [part, &what] { return QCoreApplication::translate("TProjectFile", part).arg(what()); };
}

} // namespace

// The glyphs have to be in |stroke| already, because their number bounds the drags and the
// characters read here. On a refusal the stroke may already have its id, but its source is not
// set.
bool SourceReader::Read(Json value, const What& where, Stroke& stroke)
{
    JsonObject object = value.get_object();
    std::int64_t id = 0;
    if (!m_check.Integer64(object.find_field_unordered("id"), 0, std::int64_t(kMaxStrokeId),
                           [&where] { return Messages::tr("the id of %1").arg(where()); }, id))
        return false;
    stroke.SetId(std::uint64_t(id));
    // A stroke whose source the file does not keep has only its id.
    Json seedValue = object.find_field_unordered("seed");
    // Only a field that is truly absent means an unknown source. Any other error goes on to the
    // check of the seed.
    if (seedValue.error() == simdjson::NO_SUCH_FIELD) {
        stroke.SetSource(TStrokeSource{0, {}, false});
        return true;
    }
    qint64 seed = 0;
    if (!m_check.Integer(std::move(seedValue), 0, UINT32_MAX,
                         [&where] { return Messages::tr("the seed of %1").arg(where()); }, seed))
        return false;
    ondemand::array drags;
    std::size_t count = 0;
    // The elements are counted before they are read, so that the number can be checked before
    // memory is taken for it. If m_check already holds a refusal, that one stands and is not
    // replaced by the message about the list.
    if (m_check.Take(object.find_field_unordered("drags").get_array(), drags) != Taken::Value ||
        m_check.Take(drags.count_elements(), count) != Taken::Value)
        return m_check.Refusal() ? false : m_check.Refuse(Messages::tr("the drags of %1 are not a list.").arg(where()));
    // Each drag a stroke keeps laid at least one of its glyphs.
    if (count > stroke.size())
        return m_check.Refuse(
            Messages::tr("%1 has %2 drags, more than its %3 glyphs.").arg(where()).arg(count).arg(stroke.size()));
    // Built apart from the stroke and moved in at the end, once every drag has been accepted.
    TStrokeSource source{std::uint32_t(seed), {}, true};
    source.drags.resize(count);
    std::size_t i = 0;
    std::size_t characters = 0;
    for (Json drag : drags) {
        // Guards the index into the resized list in case the loop yields more drags than were
        // counted.
        if (i == count)
            return m_check.CountedFewer();
        // The number is copied before |i| moves on, so the first drag is called drag 1.
        const What what = [&where, n = i + 1] { return Messages::tr("drag %1 of %2").arg(n).arg(where()); };
        TStrokeDrag& read = source.drags[i++];
        // Each drag may use only the glyphs the earlier ones left: of 10 glyphs, a first drag with
        // 6 characters leaves 4 for the second. As ReadCharacters refuses more than that, the
        // subtraction cannot go below zero.
        if (!ReadDrag(std::move(drag), what, stroke.size() - characters, read))
            return false;
        characters += read.characters.size();
    }
    // Too many characters were refused drag by drag, so what is caught here is a sum that falls
    // short of the glyphs.
    if (characters != stroke.size())
        return m_check.Refuse(Messages::tr("the drags of %1 laid %2 characters, not its %3 glyphs.")
                                  .arg(where())
                                  .arg(characters)
                                  .arg(stroke.size()));
    stroke.SetSource(std::move(source));
    return true;
}

// Reads the events before the values, although the file has them the other way round, because the
// number of events bounds the number of value sets.
bool SourceReader::ReadDrag(Json value, const What& what, std::size_t most, TStrokeDrag& drag)
{
    JsonObject object = value.get_object();
    // The lower bound lies just under kMinZoom, so that a drag at exactly kMinZoom, which
    // IsKeptDrag lets through, falls inside the range.
    if (!m_check.Real(object.find_field_unordered("zoom"), TView::kMinZoom - 1e-9, TView::kMaxZoom,
                      Part(QT_TRANSLATE_NOOP("TProjectFile", "the zoom of %1"), what), drag.zoom) ||
        !ReadEvents(object.find_field_unordered("events"), what, drag.events) ||
        !ReadValues(object.find_field_unordered("values"), what, drag.events.size() + 1, drag.values) ||
        !ReadCharacters(object.find_field_unordered("characters"), what, most, drag.characters))
        return false;
    // Can only be checked now that both lists are read. Without it an event could point past the
    // end of the drag's values.
    for (std::size_t i = 0; i < drag.events.size(); ++i)
        if (drag.events[i].kind == Kind::Values && drag.events[i].index >= drag.values.size())
            return m_check.Refuse(Messages::tr("event %1 of %2 names drawing values %3 of its %4.")
                                      .arg(i + 1)
                                      .arg(what())
                                      .arg(drag.events[i].index + 1)
                                      .arg(drag.values.size()));
    return true;
}

// The limit on events is for the project, not for one drag: m_events adds up over all the strokes
// read through the same SourceReader.
bool SourceReader::ReadEvents(Json value, const What& what, std::vector<TStrokeEvent>& events)
{
    ondemand::array array;
    std::size_t count = 0;
    if (m_check.Take(value.get_array(), array) != Taken::Value ||
        m_check.Take(array.count_elements(), count) != Taken::Value)
        return m_check.Refusal() ? false : m_check.Refuse(Messages::tr("the events of %1 are not a list.").arg(what()));
    // Added and compared before the resize, so a list beyond the limit is refused without memory
    // being taken for it.
    m_events += std::int64_t(count);
    if (m_events > kMaxStrokeEvents)
        return m_check.Refuse(Messages::tr("its strokes' sources hold more than the %1 events a project can have.")
                                  .arg(kMaxStrokeEvents));
    events.resize(count);
    std::size_t i = 0;
    for (Json event : array) {
        if (i == count)
            return m_check.CountedFewer();
        // Within a long drag too, so that the progress is told at bounded intervals.
        constexpr std::int64_t kEventsBetweenReports = 16384;
        // The count runs on from drag to drag and is not reset: after two drags of 10000 events
        // each, the progress has been told once, at event 6384 of the second. When m_tell says
        // stop, the read ends without a refusal being set here.
        if (++m_sinceTold % kEventsBetweenReports == 0 && !m_tell())
            return false;
        const What eventWhat = [&what, n = i + 1] { return Messages::tr("event %1 of %2").arg(n).arg(what()); };
        if (!ReadEvent(std::move(event), eventWhat, events[i++]))
            return false;
    }
    return true;
}

// Takes the elements by position and decides only afterwards, from how many there were, whether
// they form a valid event.
bool SourceReader::ReadEvent(Json value, const What& what, TStrokeEvent& event)
{
    // [kind, index] for a change of values; [kind, x, y, time], then the pressure
    // (null for none) and the tilt where the device reports them.
    qint64 kind = 0;
    // One more than the last position that held an element, so it ends as the length of the array.
    std::size_t parts = 0;
    bool noPressure = false;
    // Indexed by position in the array: 1 and 2 are the point, 4 the pressure, 5 and 6 the tilt.
    // Places 0 and 3 stay unused, as the kind and the time are read as integers.
    double numbers[7] = {};
    const bool read = m_check.Elements(std::move(value), 7, [&](std::size_t k, Json element) {
        // From the third element on, a missing one is no error yet, because the valid lengths
        // differ; the length is judged after the loop. The first two belong to every event, so
        // their absence goes on to the checks.
        if (element.error() == simdjson::INDEX_OUT_OF_BOUNDS && k > 1)
            return true;
        parts = k + 1;
        if (k == 0)
            return m_check.Integer(std::move(element), 0, kLastKind,
                                   Part(QT_TRANSLATE_NOOP("TProjectFile", "the kind of %1"), what), kind);
        // The kind was read at position 0 and decides how the remaining elements are taken.
        if (Kind(kind) == Kind::Values) {
            qint64 index = 0;
            if (k > 1 || !m_check.Integer(std::move(element), 0, UINT32_MAX,
                                          Part(QT_TRANSLATE_NOOP("TProjectFile", "the values' index of %1"), what),
                                          index))
                return m_check.Refuse(Messages::tr("%1 is not [kind, index].").arg(what()));
            event.index = std::uint32_t(index);
            return true;
        }
        if (k == 3) {
            std::int64_t time = 0;
            if (!m_check.Integer64(std::move(element), -kMaxEventTime, kMaxEventTime,
                                   Part(QT_TRANSLATE_NOOP("TProjectFile", "the time of %1"), what), time))
                return false;
            event.sample.time = time;
            return true;
        }
        if (k == 4) {
            bool null = false;
            if (m_check.Take(element.is_null(), null) == Taken::Broken)
                return false;
            // The assignment is meant: it remembers the null and skips reading a number in that
            // place.
            if ((noPressure = null))
                return true;
        }
        if (k < 3)
            return m_check.Within(std::move(element), -kMaxEventCoordinate, kMaxEventCoordinate,
                                  Part(QT_TRANSLATE_NOOP("TProjectFile", "the point of %1"), what), numbers[k]);
        return m_check.Finite(std::move(element),
                              Part(QT_TRANSLATE_NOOP("TProjectFile", "the pen's reading of %1"), what), numbers[k]);
    });
    if (!read)
        return false;
    event.kind = Kind(kind);
    if (event.kind == Kind::Values)
        return parts == 2 || m_check.Refuse(Messages::tr("%1 is not [kind, index].").arg(what()));
    // Six elements would be a tilt with only one of its two numbers, and fewer than four an
    // incomplete sample.
    if (parts != 4 && parts != 5 && parts != 7)
        return m_check.Refuse(Messages::tr("%1 is not [kind, x, y, time] with a pressure and a tilt or not.")
                                  .arg(what()));
    event.sample.at = QPointF(numbers[1], numbers[2]);
    // For [kind, 10, 20, 500, null, 5, -3] there are 7 parts, so the pressure stays unset while
    // the tilt becomes (5, -3).
    if (parts > 4 && !noPressure)
        event.sample.pressure = numbers[4];
    if (parts == 7)
        event.sample.tilt = QPointF(numbers[5], numbers[6]);
    return true;
}

// At least one set is needed, and |most| is the number of events plus one, as in IsKeptDrag.
bool SourceReader::ReadValues(Json value, const What& what, std::size_t most, std::vector<TDragValues>& values)
{
    ondemand::array array;
    std::size_t count = 0;
    if (m_check.Take(value.get_array(), array) != Taken::Value ||
        m_check.Take(array.count_elements(), count) != Taken::Value || count == 0 || count > most)
        return m_check.Refusal()
                   ? false
                   : m_check.Refuse(Messages::tr("the drawing values of %1 are not a list of one to %2.")
                                        .arg(what())
                                        .arg(most));
    values.resize(count);
    std::size_t i = 0;
    for (Json element : array) {
        if (i == count)
            return m_check.CountedFewer();
        // |i| moves on here, before the name below copies it, so the sets are counted from 1 in
        // messages.
        TDragValues& read = values[i++];
        const What valuesWhat = [&what, n = i] { return Messages::tr("drawing values %1 of %2").arg(n).arg(what()); };
        const bool taken = m_check.Elements(std::move(element), 2, [&](std::size_t k, Json part) {
            if (k == 0)
                return m_check.Real(std::move(part), 0.0, kMaxDistance,
                                    Part(QT_TRANSLATE_NOOP("TProjectFile", "the spacing of %1"), valuesWhat),
                                    read.distance);
            // The messages of SettingsReader speak only of "the settings", so the context says
            // which drawing values are meant. It is cleared after a failed read as well as a good
            // one, so that it does not stick to later checks.
            m_check.SetContext(valuesWhat());
            const bool settings = m_settings.Read(part.get_object(), read.values);
            m_check.SetContext(QString());
            return settings;
        });
        if (!taken)
            return false;
    }
    return true;
}

// |most| is what the stroke's earlier drags left of its glyphs. A shorter list passes here, and
// Read compares the total once all drags are in.
bool SourceReader::ReadCharacters(Json value, const What& what, std::size_t most, std::vector<QString>& characters)
{
    ondemand::array array;
    std::size_t count = 0;
    if (m_check.Take(value.get_array(), array) != Taken::Value ||
        m_check.Take(array.count_elements(), count) != Taken::Value || count > most)
        return m_check.Refusal() ? false
                                 : m_check.Refuse(Messages::tr("the characters of %1 are not a list of at most %2, "
                                                               "one for each glyph it laid.")
                                                      .arg(what())
                                                      .arg(most));
    // Only reserved, not resized: the list's size serves as the position in the loop, both for the
    // guard and for the number in the message.
    characters.reserve(count);
    for (Json element : array) {
        if (characters.size() == count)
            return m_check.CountedFewer();
        QString character;
        if (!m_check.Text(std::move(element), character))
            return false;
        // The same bounds as in IsKeptDrag, so a text that was written is also accepted.
        if (character.isEmpty() || character.size() > kMaxGlyphText)
            return m_check.Refuse(Messages::tr("character %1 of %2 is no text or a text longer than %3 characters.")
                                      .arg(characters.size() + 1)
                                      .arg(what())
                                      .arg(kMaxGlyphText));
        characters.push_back(std::move(character));
    }
    return true;
}

} // namespace ProjectJson

} // namespace Zandrel
