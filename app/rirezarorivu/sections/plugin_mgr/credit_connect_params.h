#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The authorisation part of a connect request. The authorisation screens fill it; the connector
// only sends its JSON text and reads the signature and the password for a reconnect.
struct CreditConnectParams {
  QCborMap values;
  QString creditSignature;
  QString creditPwd;

  QString toJsonString() const {
    return QString::fromUtf8(QJsonDocument(values.toJsonObject()).toJson(QJsonDocument::Compact));
  }
};
