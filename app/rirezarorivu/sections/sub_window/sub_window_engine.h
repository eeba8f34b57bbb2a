#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include "provider_scope.h"

// The start of a sub-window engine ("multi_window <id> <json>", or "multi_window <id> -" with the
// hub address, the per-launch secret and the start data on standard input). Needs the
// QApplication; returns the exit code of its event loop. `providers` make the engine's provider
// scope, which lives as long as the root window.
int runSubWindowEngine(const QStringList& arguments, QList<ProviderEntry> providers = {});
