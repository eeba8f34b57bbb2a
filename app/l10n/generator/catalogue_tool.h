#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

namespace vn::l10n::gen {

// The generator's command line, callable from tests:
//   check [--settings DIR] PATH...
//   generate --out DIR [--namespace NAME] [--settings DIR] PATH...
// PATH is an area table or a folder of them ("*.l10n", read in name order). DIR of --settings
// holds the installation-setting fragments ("*.ini") that {$section.key} texts must name.
// Returns 0 when the catalogue is sound (and, for generate, its files are written; a file whose
// content did not change is left untouched so nothing rebuilds), 1 with every fault on `err`,
// 2 for a bad command line.
int runCatalogueTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace vn::l10n::gen
