#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

// What the service's logs must not hold in the clear, by the stand-ins' shared rules
// (standin_secrets.h) and the service's own positional arguments: such values are written as
// "sha256:" followed by the hex digest.
namespace vn::service_standin {

QString sha256Text(QByteArrayView value);

// True for a configuration section or key, or a JSON key, that names a secret: the shared names
// and the device key "vorniccode".
bool isSecretName(const QString& name);

// The arguments of client function `fn` as a log may show them (the client index not included).
QJsonArray maskedArgs(const QString& fn, const QJsonArray& args);
// The result of `fn` called with `args`, as a log may show it.
QJsonValue maskedResult(const QString& fn, const QJsonArray& args, const QJsonValue& result);

}  // namespace vn::service_standin
