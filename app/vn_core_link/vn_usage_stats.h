#pragma once

#include <QtCore/QString>

#include "dynamic_library.h"

// The usage-stats module, opened from the installation's modules folder at its first use and
// never closed. Throws LibraryOpenError while it cannot be opened; a later call tries again.
vn::c_adapter::DynamicLibraryPtr VNUsageStatsDynamicLib();

// Bindings of the module's exports, each looked up anew at every call: a missing module or export
// throws to the caller before any text is copied. Non-zero results are printed and returned.
int initUsageStats(const QString& serverUrl, const QString& distinctId, const QString& tempDir);
void loginUsageStats(const QString& loginId);
int trackData(const QString& eventName, const QString& jsonProperties);
