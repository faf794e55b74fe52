// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/ProjectReader.h"

#include "engine/core/DrawingLimits.h"
#include "engine/core/Enums.h"
#include "engine/core/ProjectLimits.h"
#include "engine/files/GlyphsReader.h"
#include "engine/files/JsonChecker.h"
#include "engine/files/SettingsJson.h"
#include "engine/files/StrokeSourceJson.h"
#include "engine/files/TProjectFile.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontFamilies.h"

#include <QSet>

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Zandrel {

namespace {

using namespace ProjectJson;

// The first version whose files keep the strokes' ids and sources.
constexpr qint64 kSourcesVersion = 2;

class ProjectReader {
public:
    explicit ProjectReader(const Progress& progress) : m_progress(progress) {}
    Result<ProjectContents> Read(QByteArray json);

private:
    // Tells the progress how far into the text the reading is; false, and the reading
    // is over, when told to stop.
    bool Tell();
    bool ReadContinuation(JsonObject object, TProject::Continuation& continuation);
    bool ReadView(JsonObject object, TView& view);
    bool ReadFinished(Json finished);
    bool ReadSources(ondemand::object& root);
    // Every stroke with glyphs has an id of its own: those the file gives, which must
    // differ, and the next ones after them for strokes that have none.
    bool GiveIds();
    QString InstalledOrFallback(const QString& family);

    // Declared first, so that it outlives the texts that point into its buffers.
    ondemand::parser m_parser;
    ondemand::document m_document;
    const Progress& m_progress;
    const char* m_start = nullptr;
    std::size_t m_size = 0;
    bool m_cancelled = false;
    JsonChecker m_check{m_document};
    SettingsReader m_settings{m_check, [this](const QString& family) { return InstalledOrFallback(family); }};
    GlyphsReader m_glyphs{m_check, [this](const QString& family) { return InstalledOrFallback(family); },
                          [this] { return Tell(); }};
    SourceReader m_sources{m_check, m_settings, [this] { return Tell(); }};
    QSet<QString> m_installed;
    // A file may name a million missing families: they are counted by their hashes
    // instead of kept. Two families with one hash would only make the count one less.
    std::vector<std::size_t> m_replacedHashes;
    ProjectContents m_contents;
    // The finished strokes as the file lists them, those without glyphs too, until their sources are read.
    std::vector<Stroke> m_finished;
};

QString ProjectReader::InstalledOrFallback(const QString& family)
{
    if (m_installed.contains(family))
        return family;
    m_replacedHashes.push_back(qHash(family));
    QStringList& named = m_contents.replacedFamilies;
    if (named.size() < TProjectFile::kNamedFamilies && !named.contains(family))
        named << family;
    return m_contents.fallbackFamily;
}

Result<ProjectContents> ProjectReader::Read(QByteArray json)
{
    // The parser reads a little past the end of the text, in whole blocks.
    json.reserve(json.size() + simdjson::SIMDJSON_PADDING);
    m_check.SetStart(json.constData());
    m_start = json.constData();
    m_size = std::size_t(json.size());
    ondemand::object root;
    const simdjson::error_code error =
        m_parser.iterate(json.constData(), std::size_t(json.size()), std::size_t(json.capacity())).get(m_document);
    if (error)
        return Error{NotJson(error)};
    // Values are checked as they are read and the rest only skipped, so the end of
    // the document is found first: a file cut short or with more after it is refused.
    std::string_view whole;
    if (m_check.Take(m_document.raw_json(), whole) != Taken::Value)
        return Error{m_check.Refusal().value_or(Messages::tr("its %1 is not valid JSON.").arg(kJsonEntry))};
    if (const char* more = nullptr; !m_document.current_location().get(more))
        return Error{Messages::tr("its %1 is not valid JSON (more follows its end at byte %2).")
                         .arg(kJsonEntry)
                         .arg(more - json.constData())};
    m_document.rewind();
    if (const Taken taken = m_check.Take(m_document.get_object(), root); taken != Taken::Value)
        return Error{taken == Taken::Broken ? *m_check.Refusal()
                                            : Messages::tr("its %1 does not describe a Zandrel project.").arg(kJsonEntry)};
    std::string_view format;
    if (m_check.Take(root.find_field_unordered("format").get_string(), format) == Taken::Broken)
        return Error{*m_check.Refusal()};
    if (format != TProjectFile::kFormatName)
        return Error{Messages::tr("its %1 does not describe a Zandrel project.").arg(kJsonEntry)};
    qint64 version = 0;
    if (!m_check.Integer(root.find_field_unordered("version"), 1, INT32_MAX, Messages::tr("its version"), version))
        return Error{*m_check.Refusal()};
    if (version > TProjectFile::kVersion)
        return Error{Messages::tr("it was written by a newer Zandrel (project format version %1; this version "
                                  "reads up to version %2).")
                         .arg(version)
                         .arg(TProjectFile::kVersion)};

    const QStringList installed = InstalledFamilies();
    m_installed = QSet<QString>(installed.begin(), installed.end());
    m_contents.fallbackFamily = installed.value(0);
    const auto pending = [] { return Messages::tr("the pending stroke"); };
    const bool read =
        m_settings.Read(root.find_field_unordered("settings").get_object(), m_contents.settings) &&
        ReadContinuation(root.find_field_unordered("continuation").get_object(), m_contents.continuation) &&
        ReadView(root.find_field_unordered("view").get_object(), m_contents.view) &&
        m_glyphs.ReadFonts(root.find_field_unordered("fonts")) &&
        m_glyphs.ReadStroke(root.find_field_unordered("pending"), pending, m_contents.pending) &&
        ReadFinished(root.find_field_unordered("finished")) &&
        (version < kSourcesVersion || ReadSources(root)) && GiveIds();
    if (m_cancelled)
        return Cancelled();
    if (!read)
        return Error{*m_check.Refusal()};
    // A finished stroke without glyphs shows nothing and is not kept.
    for (Stroke& stroke : m_finished)
        if (!stroke.empty())
            m_contents.finished.push_back(std::move(stroke));
    std::sort(m_replacedHashes.begin(), m_replacedHashes.end());
    m_contents.replacedCount =
        std::unique(m_replacedHashes.begin(), m_replacedHashes.end()) - m_replacedHashes.begin();
    return std::move(m_contents);
}

bool ProjectReader::Tell()
{
    const char* at = nullptr;
    if (m_document.current_location().get(at) != simdjson::SUCCESS || m_size == 0)
        return true;
    m_cancelled = !GoOn(m_progress, double(at - m_start) / double(m_size));
    return !m_cancelled;
}

bool ProjectReader::ReadContinuation(JsonObject object, TProject::Continuation& continuation)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t color = 0;
    float spacing = 0.0f;
    float sizeFactor = 0.0f;
    qint64 seed = 0;
    const bool read =
        m_check.Coordinate(object.find_field_unordered("x"), Messages::tr("the stroke's last point"), x) &&
        m_check.Coordinate(object.find_field_unordered("y"), Messages::tr("the stroke's last point"), y) &&
        m_check.Color(object.find_field_unordered("color"), Messages::tr("the gradient's colour"), color) &&
        m_check.Real(object.find_field_unordered("spacing"), 0.0, kMaxGlyphSize, Messages::tr("the spacing"),
                     spacing) &&
        m_check.Real(object.find_field_unordered("sizeFactor"), 0.0, 1e30, Messages::tr("the size factor"),
                     sizeFactor) &&
        Optional(object, "seed", [&](Json value) {
            return m_check.Integer(std::move(value), 0, UINT32_MAX, Messages::tr("the stroke's seed"), seed);
        });
    continuation = TProject::Continuation{QPoint(x, y), static_cast<std::int32_t>(color), spacing, sizeFactor,
                                          static_cast<std::uint32_t>(seed)};
    return read;
}

bool ProjectReader::ReadView(JsonObject object, TView& view)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    double zoom = 0.0;
    const bool read =
        m_check.Coordinate(object.find_field_unordered("x"), Messages::tr("the view's offset"), x) &&
        m_check.Coordinate(object.find_field_unordered("y"), Messages::tr("the view's offset"), y) &&
        m_check.Real(object.find_field_unordered("zoom"), TView::kMinZoom - 1e-9, TView::kMaxZoom,
                     Messages::tr("the zoom"), zoom);
    view = TView(QPoint(x, y), zoom);
    return read;
}

bool ProjectReader::ReadFinished(Json value)
{
    ondemand::array finished;
    std::size_t count = 0;
    if (!m_check.ArrayOrEmpty(std::move(value), finished, count))
        return false;
    if (count > std::size_t(kMaxFinishedStrokes))
        return m_check.Refuse(Messages::tr("it holds %1 finished strokes, more than the %2 a project can have.")
                                  .arg(count)
                                  .arg(kMaxFinishedStrokes));
    if (count == 0)
        return true;
    m_finished.resize(count);
    std::size_t i = 0;
    for (Json element : finished) {
        if (i == count)
            return m_check.CountedFewer();
        if (!Tell())
            return false;
        const std::size_t n = i + 1;
        if (!m_glyphs.ReadStroke(std::move(element), [n] { return Messages::tr("finished stroke %1").arg(n); },
                                 m_finished[i++]))
            return false;
    }
    return !m_check.Refusal();
}

bool ProjectReader::ReadSources(ondemand::object& root)
{
    // A file without them keeps its strokes' glyphs only, as the first version did.
    JsonObject sources = root.find_field_unordered("sources").get_object();
    if (sources.error() == simdjson::NO_SUCH_FIELD)
        return true;
    if (!m_sources.Read(sources.find_field_unordered("pending"), [] { return Messages::tr("the pending stroke"); },
                        m_contents.pending))
        return false;
    ondemand::array finished;
    std::size_t count = 0;
    if (m_check.Take(sources.find_field_unordered("finished").get_array(), finished) != Taken::Value ||
        m_check.Take(finished.count_elements(), count) != Taken::Value || count != m_finished.size())
        return m_check.Refusal() ? false
                                 : m_check.Refuse(Messages::tr("its sources are not one for each of its %1 finished "
                                                               "strokes.")
                                                      .arg(m_finished.size()));
    std::size_t i = 0;
    for (Json source : finished) {
        if (i == count)
            return m_check.CountedFewer();
        if (!Tell())
            return false;
        const std::size_t n = i + 1;
        if (!m_sources.Read(std::move(source), [n] { return Messages::tr("finished stroke %1").arg(n); },
                            m_finished[i++]))
            return false;
    }
    return !m_check.Refusal();
}

bool ProjectReader::GiveIds()
{
    std::vector<std::uint64_t> ids;
    ids.reserve(m_finished.size() + 1);
    const auto note = [&ids](const Stroke& stroke) {
        if (!stroke.empty() && stroke.Id() != 0)
            ids.push_back(stroke.Id());
    };
    for (const Stroke& stroke : m_finished)
        note(stroke);
    note(m_contents.pending);
    std::sort(ids.begin(), ids.end());
    // An id names one stroke, for whatever later addresses it: a file that gives one
    // to two strokes is damaged, and which of them it meant cannot be told.
    if (const auto twice = std::adjacent_find(ids.begin(), ids.end()); twice != ids.end())
        return m_check.Refuse(Messages::tr("two of its strokes have the same id %1.").arg(*twice));
    std::uint64_t next = ids.empty() ? 1 : ids.back() + 1;
    const auto give = [&next](Stroke& stroke) {
        if (!stroke.empty() && stroke.Id() == 0)
            stroke.SetId(next++);
    };
    for (Stroke& stroke : m_finished)
        give(stroke);
    give(m_contents.pending);
    return true;
}

} // namespace

Result<ProjectContents> ReadProjectJson(QByteArray json, const Progress& progress)
{
    return ProjectReader(progress).Read(std::move(json));
}

} // namespace Zandrel
