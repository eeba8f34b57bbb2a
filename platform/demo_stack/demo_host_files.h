#pragma once

#include <QtCore/QString>

// The demo hosts' file systems for the stand-in core's real file transfers, under
// <runtime>/core-files. A host's folder is made only when the core first maps the host, from its
// layout's home: "#templates/<windows|mac|linux>" holds the files a host of that system starts
// with, and "#templates/layouts.json" names each remote id's layout ({"<id>":"<layout>"}). No host
// id can map to a name that starts with '#'. Answers the root folder.
QString seedDemoHostFiles(const QString& runtimeDir, const QString& seedPath);
