// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The groups of lines the benchmark prints, each run on its own or all in turn;
// those given a folder keep their files in it.
namespace Zandrel::Bench {

void DrawingScenarios();
void LongTextScenarios();
void ProjectScenarios(const QString& folder);
void HostileScenarios(const QString& folder);
void CoresScenarios(const QString& folder);
void FileScenarios(const QString& folder);
void MemoryScenarios(const QString& folder);
void ZoomOutScenarios();
void ZoomScenarios();

// Opens and shows the project in this process, which does nothing else, and
// prints the peak memory above what the process held before, and the time.
int MeasureOpen(const QString& fileName);

} // namespace Zandrel::Bench
