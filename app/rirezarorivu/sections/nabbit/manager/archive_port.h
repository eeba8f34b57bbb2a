#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "archive_api.h"

// The archive library's table, its module loaded on the first call; none when the module is
// missing or cannot be loaded (archiveLoadError() says why), which the package reading fails
// with. Later calls give the same answer. Any thread.
const ArchiveApi* archiveApi();
QString archiveLoadError();

// Opens the module from the first of `paths` that holds one and gives its table; none, with
// `error` saying why, when none does. archiveApi() opens the usual places with it, once.
const ArchiveApi* openArchiveModule(const QStringList& paths, QString* error);
