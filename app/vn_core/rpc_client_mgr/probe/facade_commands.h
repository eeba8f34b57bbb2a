#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>

namespace vn::service_probe {

// Runs one facade operation (or one of the configuration-access and verification operations) by
// its name with its arguments, in the operation's order, and answers {"op", "result"} or
// {"op", "error"}. Operations without a result answer null; a service property answers a
// number, a text, {"x","y"}, {"width","height"}, {"position"} or null.
QJsonObject runFacadeCommand(const QString& name, const QJsonArray& args);

// Whether `name` is one of those operations.
bool isFacadeCommand(const QString& name);

// Where the probe's doubles of the account manager and the settings model print their calls.
void setFacadeEventPrinter(std::function<void(const QJsonObject&)> printer);

}  // namespace vn::service_probe
