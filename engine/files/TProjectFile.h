// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/ProjectLimits.h"
#include "engine/document/TDrawingValues.h"
#include "engine/document/TSymbol.h"
#include "engine/document/TView.h"
#include "engine/files/ProjectReader.h"
#include "engine/project/TProject.h"
#include "platform/io/FileTargets.h"
#include "platform/Progress.h"
#include "platform/Result.h"

#include <QImage>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Zandrel {

// A project kept in a file that keeps its strokes editable: a ZIP archive holding
// the canvas as PNG, the strokes, view and settings as JSON, and a small picture
// of the whole for file managers (docs/project-format.md).
class TProjectFile {
public:
    static constexpr std::string_view kFormatName = "zandrel-project";
    static constexpr std::string_view kJsonEntryName = "project.json";
    static constexpr int kVersion = 2;
    // The sizes of a file's parts, beyond what a project may hold (ProjectLimits.h).
    static constexpr qint64 kMaxJsonBytes = qint64(256) << 20;
    static constexpr qint64 kMaxCanvasBytes = qint64(1) << 30;
    // The most that a glyph of a one-character text takes in the JSON, every value
    // at its longest and with a font of its own whose family is named in up to 64
    // bytes: the most glyphs a project may hold fit, with room for the pens' traces
    // and the strokes' sources as devices report them. A project whose JSON would
    // take more (glyphs of long clusters, traces far off the canvas, sources of
    // millions of events) is not written, and Write says why: the JSON is counted as
    // it is written, the sources with the rest.
    static constexpr qint64 kMostGlyphBytes = 192;
    static_assert(kMaxProjectGlyphs * kMostGlyphBytes <= kMaxJsonBytes / 4 * 3);
    // How many replaced families are named: a message shows no more.
    static constexpr qsizetype kNamedFamilies = 10;

    struct Opened {
        std::unique_ptr<TProject> project;
        // The first few of the families the file names that are not installed, how
        // many there are in all, and the family drawn in their place.
        QStringList replacedFamilies;
        qsizetype replacedCount = 0;
        QString fallbackFamily;
    };

    // What a file keeps of a project, taken at one moment: the canvas and the glyphs
    // share their data with the project's, so taking it is quick, and it can be
    // written on another thread while the project goes on changing.
    struct Snapshot {
        TDrawingValues settings;
        TProject::Continuation continuation;
        TView view;
        Stroke pending;
        std::vector<Stroke> finished;
        QImage canvas;
        // The drag being drawn when the snapshot was taken, which the pending stroke's source does not hold yet.
        std::optional<TStrokeDrag> openDrag;
    };
    static Snapshot Take(TProject& project);
    // Writes the snapshot atomically, from any thread, telling the progress as the
    // glyphs and the canvas's rows are written; told to stop, it leaves the file
    // there as it was and says it was cancelled.
    static Status Write(const Snapshot& snapshot, const QString& fileName, Links links = Links::Followed,
                        const Progress& progress = {});
    // Writes the project atomically; a project saved is no longer modified.
    static Status Save(TProject& project, const QString& fileName);

    // What a file keeps, every value checked, before it is made a project.
    struct Kept {
        ProjectContents contents;
        QImage canvas;
    };
    // Reads the file, from any thread, telling the progress stroke by stroke; told to
    // stop, it says it was cancelled.
    static Result<Kept> Read(const QString& fileName, Links links = Links::Followed, const Progress& progress = {});
    // A new project of what was read from the file, with an empty history, on the
    // thread of the tool windows; or why there is none.
    static Result<Opened> Make(Kept kept, const QString& fileName);
    // Both: a new project as the file kept it, or why the file is refused.
    static Result<Opened> Open(const QString& fileName, Links links = Links::Followed);
    // The picture, canvas with its strokes, scaled to fit within side × side pixels
    // (never enlarged), or why the file is refused as Open would refuse it. Up to the
    // size of the small picture each file keeps, it is that picture, quick whatever
    // the canvas's size, and the canvas is not read.
    static Result<QImage> Thumbnail(const QString& fileName, int side);
};

} // namespace Zandrel
