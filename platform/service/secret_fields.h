#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

// What the stand-ins' logs must not hold in the clear: passwords, credentials, secrets, codes
// that grant access. Such values are written as "sha256:" followed by the hex digest.
namespace vn::service_standin {

QString sha256Text(QByteArrayView value);

// True for a configuration section or key, or a JSON key, that names a secret.
bool isSecretName(const QString& name);

// The arguments of client function `fn` as a log may show them (the client index not included).
QJsonArray maskedArgs(const QString& fn, const QJsonArray& args);
// The result of `fn` called with `args`, as a log may show it.
QJsonValue maskedResult(const QString& fn, const QJsonArray& args, const QJsonValue& result);

}  // namespace vn::service_standin
