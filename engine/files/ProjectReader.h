// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDrawingValues.h"
#include "engine/document/TSymbol.h"
#include "engine/document/TView.h"
#include "engine/project/TProject.h"
#include "platform/Progress.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace Zandrel {

// What a project file's JSON holds, every value checked.
struct ProjectContents {
    TDrawingValues settings;
    TProject::Continuation continuation;
    TView view;
    Stroke pending;
    std::vector<Stroke> finished;
    // The first few families the file names that are not installed, how many there
    // are in all, and the installed family drawn in their place.
    QStringList replacedFamilies;
    qsizetype replacedCount = 0;
    QString fallbackFamily;
};

// Reads the JSON of a project file, or says which value is missing, malformed or
// out of range. It builds no tree of the document, so that a file of a million
// glyphs or fonts costs little more than its own bytes. Throws std::bad_alloc when
// memory runs out. The progress is told how far into the text it has read, stroke
// by stroke; told to stop, it says it was cancelled.
Result<ProjectContents> ReadProjectJson(QByteArray json, const Progress& progress = {});

} // namespace Zandrel
