#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include "config_rpc/service_config_port.h"

// The service's configuration file in memory: names match in any case, as the service's do;
// writes while disconnected are dropped and answer false.
class FakeServiceConfigPort final : public IServiceConfigPort {
 public:
  QString read(const QString& key, const QString& section, const QString& defaultValue) override {
    ++reads;
    if (!connected) {
      return defaultValue;
    }
    return values.value(name(section, key), defaultValue);
  }
  bool write(const QString& key, const QString& section, const QString& value) override {
    if (!connected) {
      return false;
    }
    values.insert(name(section, key), value);
    writes.append(name(section, key) + QStringLiteral("=") + value);
    return true;
  }
  bool isConnected() override { return connected; }
  bool applyGroup(int group) override {
    groups.append(group);
    return connected;
  }

  void setAuthMode(bool on) override {
    if (connected) {
      authModes.append(on);
    }
  }

  bool isSupported() override { return supported; }
  bool unbind(bool clearPasswordData) override {
    unbinds.append(clearPasswordData);
    return connected && unbindAnswer;
  }
  void reloginControled() override {
    if (connected) {
      ++relogins;
    }
  }

  void set(const QString& section, const QString& key, const QString& value) {
    values.insert(name(section, key), value);
  }
  QString get(const QString& section, const QString& key) const {
    return values.value(name(section, key));
  }
  bool has(const QString& section, const QString& key) const {
    return values.contains(name(section, key));
  }
  static QString name(const QString& section, const QString& key) {
    return section.toLower() + QStringLiteral("/") + key.toLower();
  }

  bool connected = true;
  bool supported = true;
  bool unbindAnswer = true;
  int relogins = 0;
  QList<bool> unbinds;
  int reads = 0;
  QMap<QString, QString> values;
  QStringList writes;
  QList<int> groups;
  QList<bool> authModes;
};
