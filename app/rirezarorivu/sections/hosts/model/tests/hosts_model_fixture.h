#pragma once

// Hardware hosts as the back end describes them, for the model and panel tests.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>

#include "extension_w7pro_on_vn_host.h"
#include "vn_host.h"

namespace hosts_test {

inline QCborMap cborObject(const QByteArray& json) {
  return QCborMap::fromJsonObject(QJsonDocument::fromJson(json).object());
}

// A host of `platform` ("windows", "pexakvm", "pexaw7", ...) whose environments report the
// hardware model `model` (none when empty).
inline std::shared_ptr<VNHost> hardwareHost(const QString& remoteId, const QString& platform,
                                            const QString& model = {}) {
  const QByteArray json = QStringLiteral(
      R"({"remote_id":"%1","info":{"name":"host %1"},"state":{"state":true,"osname":{"platform":"%2"}}})")
                              .arg(remoteId, platform)
                              .toUtf8();
  auto host = VNHost::fromRemotesJson(cborObject(json));
  if (!model.isEmpty()) {
    host->envs = QCborMap{{QStringLiteral("hw_model"),
                           QCborMap{{QStringLiteral("id"), QStringLiteral("hw_model")},
                                    {QStringLiteral("name"), model},
                                    {QStringLiteral("version"), QStringLiteral("1")}}}};
  }
  return host;
}

// Gives the host the wake-up status `json` as if the status request had answered it.
inline void setStatus(VNHost& host, const QByteArray& json) {
  ExtensionW7proOnVNHost::setWakeUpState(host, WakeUpState::fromJson(cborObject(json)));
}

}  // namespace hosts_test
