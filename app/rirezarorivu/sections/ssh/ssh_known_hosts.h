#pragma once

#include <QtCore/QString>

#include <optional>

#include "ssh_client.h"

// The host keys this user has accepted, one a device: trust on first use. Keyed by the device's
// remote id, because the tunnel's local port changes with every connection. The file is private
// to the user (mode 0600); each line is "<remote id> <key type> <fingerprint>".
class SshKnownHosts final {
 public:
  enum class Verdict { unknown, match, changed };

  explicit SshKnownHosts(QString path = defaultPath());

  // The file in the user's configuration folder.
  static QString defaultPath();

  Verdict check(const QString& remoteId, const SshHostKey& key) const;
  std::optional<SshHostKey> find(const QString& remoteId) const;
  // Adds or replaces the device's key; false when the file cannot be written.
  bool store(const QString& remoteId, const SshHostKey& key) const;

  const QString& path() const { return _path; }

 private:
  QString _path;
};
