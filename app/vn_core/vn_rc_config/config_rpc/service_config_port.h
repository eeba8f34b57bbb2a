#pragma once

#include <QtCore/QString>

#include <memory>

// The settings facades' way to the local service: its sectioned configuration file and the
// request to apply one configuration group. The installed port is the live service link unless a
// test installed another.
class IServiceConfigPort {
 public:
  virtual ~IServiceConfigPort() = default;

  // The stored text, or `defaultValue` while the link is not connected.
  virtual QString read(const QString& key, const QString& section,
                       const QString& defaultValue) = 0;
  // False when the write was dropped (link supported but not connected).
  virtual bool write(const QString& key, const QString& section, const QString& value) = 0;
  virtual bool isConnected() = 0;
  // Asks the service to apply configuration group `group`; only while connected.
  virtual bool applyGroup(int group) = 0;
  // Sets the service's certificate-checking mode; only while connected.
  virtual void setAuthMode(bool on) = 0;
  // Whether the app runs with the service link at all (false: the preferences stand in).
  virtual bool isSupported() = 0;
  // Ends this PC's binding in the service; false when the service refused or is not connected.
  virtual bool unbind(bool clearPasswordData) = 0;
  // Asks the service to sign the controlled side in again; only while connected.
  virtual void reloginControled() = 0;
};

IServiceConfigPort& serviceConfigPort();
// nullptr puts the live port back.
void installServiceConfigPort(std::shared_ptr<IServiceConfigPort> port);
