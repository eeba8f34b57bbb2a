#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCoreApplication;

// The shape every command probe shares: standard input is read on a thread of its own, each line
// runs through `run` one at a time in arrival order, and each answer is printed as one compact
// JSON line on standard output. The application quits after the last line once input closes.
namespace vn::tool {

using ProbeCommandRunner = std::function<QCoro::Task<std::optional<QJsonObject>>(QString line)>;

void printProbeLine(const QJsonObject& answer);
// Runs the application's loop until input is done; gives its exit code.
int runProbeCommandLoop(QCoreApplication& app, ProbeCommandRunner run);

}  // namespace vn::tool
