#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The login data of the USB-over-IP helper process: the key-value start arguments
// ("--key=value") and the hand-over file the main window wrote before starting the helper. One
// record per process, filled at start and read by the steps that differ in that mode.
struct UsbIpLoginInfo {
  QJsonObject values;

  QString ownerId() const;
  // The folder the helper logs into; none when neither source names one.
  std::optional<QString> logPath() const;
  QString pcName() const;
  // The main window's signed-in account that started the helper, under which the host store keeps
  // the helper's host files; empty unless handed over.
  QString accountName() const;
  // The access token in clear (protected at rest in the hand-over file); empty when it was missing
  // or did not unprotect.
  QString token() const;

  static UsbIpLoginInfo& current();

  // Takes every "--key=value" argument (a later one wins); other arguments are ignored.
  static void parse(const QStringList& arguments);
  // Adds the hand-over file's values with their secrets unprotected; a value that does not
  // unprotect reads as "". False when the file is missing or is not a JSON object.
  static bool loadHandOverFile();
};
