#pragma once

#include <QtCore/QString>

// The demo hosts' file systems for the stand-in core's real file transfers: <runtime>/core-files
// with a folder per remote id of the seed, each seeded once with a few files to browse and fetch.
// Answers the folder.
QString seedDemoHostFiles(const QString& runtimeDir, const QString& seedPath);
