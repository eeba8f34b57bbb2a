#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

// The account's single-point state as the back end reports it for this PC's client. Absent keys
// read as "", false and 0; a value that is not a JSON object reads as an empty one.
struct VNSinglePointStatus {
  bool isOpen = false;
  QString nowPcName;
  QString type;
  bool isGrant = false;
  // The three grant counts as the back end sends them: `grantClient` comes from "client_total"
  // and `grantTotal` from "grant_client".
  qint64 grantClient = 0;
  qint64 grantTotal = 0;
  qint64 grantQuantity = 0;

  static VNSinglePointStatus fromJson(const QCborValue& json);
};
