#pragma once

#include <QtCore/QStringList>

#include <functional>

// The probe's commands on a saved folder listing (the core's JSON of one folder item):
//   sort <listing.json> name|time|size|kind asc|desc [hidden] [system]
//       "sort <n>" then one shown name a line, in display order; hidden entries only with
//       "hidden"; the side's system defaults to this PC's
//   names <listing.json> <system>
//       "names <n>" then "<file name>\t<shown name>" a line, in listing order
// Bad input prints one "error: ..." line. False when the line is neither command.
bool runListingProbeCommand(const QStringList& words, const std::function<void(const QString&)>& print);
