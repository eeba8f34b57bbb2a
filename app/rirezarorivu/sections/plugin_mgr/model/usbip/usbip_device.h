#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// A USB device of the remote host as the USB window lists it; the connector sends it to the core
// in its map form.
struct UsbipDevice {
  QString busid;
  QString name;
  QString path;
  qint64 idVendor = 0;
  qint64 idProduct = 0;

  QJsonObject toJsonMap() const {
    return QJsonObject{{QStringLiteral("busid"), busid},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("idVendor"), idVendor},
                       {QStringLiteral("idProduct"), idProduct}};
  }
};
