#pragma once

#include <QtCore/QStringList>

// The start of a sub-window engine ("multi_window <id> <json>", or "multi_window <id> -" with the
// hub address, the per-launch secret and the start data on standard input). Needs the
// QApplication; returns the exit code of its event loop.
int runSubWindowEngine(const QStringList& arguments);
