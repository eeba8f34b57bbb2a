#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Folder probes and the USB-over-IP hand-over file "usbipSupport" in the user application-support
// folder. The hand-over file carries the account's credentials: it is private to the user from
// its first byte, and its secret values are kept protected (SecretProtector), never in clear.
// Nothing here throws.
class VnPathUtils final {
 public:
  VnPathUtils() = delete;

  // The values of the hand-over file that are protected at rest.
  static const QStringList& secretKeys();
  static QString handOverFilePath();

  // Writes "test" to ".test_write_permission" in `folder` and deletes it again; false on any error
  // (and no file is left behind).
  static bool checkPathHasWritePermission(const QString& folder);
  // Creates the folder when missing, deletes an existing hand-over file and writes `map` as JSON,
  // mode 0600 from its creation on, with the secret values protected. False when it could not.
  static bool writeJsonToFile(const QJsonObject& map);
  // The file's text as written (secrets still protected); empty when the file is missing
  // (nothing logged) or cannot be read (logged).
  static QString readJsonFromFile();
};
