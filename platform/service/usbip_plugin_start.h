#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::service_standin {

// The arguments the service starts the USB-over-IP helper with: "--mod=remote_plugin", then
// "--key=value" for each value of `params`, the host's identity ("fastcode", "remoteid", "mac",
// "userid", "hostname", "local_fastcode", "clientid") enciphered as the core enciphers for the
// controlled side, so the helper's deciphering gets the plain texts back.
QStringList usbipPluginArguments(const QJsonObject& params);
// The core's controlled-side cipher of `text` without a factor, as hex.
QString encipherControlled(const QString& text);
// Starts `program` with usbipPluginArguments(params), detached; its process id, -1 when it did
// not start.
qint64 startUsbipPlugin(const QString& program, const QJsonObject& params);

}  // namespace vn::service_standin
