#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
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

  // The core's text decryption in controlled-side mode, as the helper's start gives it.
  using Decipher = std::function<QString(const QString&)>;

  // Takes every "--key=value" argument (a later one wins; a value wrapped in one kind of quote
  // loses it); arguments without two dashes, an "=" or a key are ignored. Then fills the login
  // record: "fastcode", "remoteid", "mac", "userid", "hostname", "local_fastcode" and "clientid"
  // deciphered into "fastcode", "remote_id", "mac", "owner_id", "pc_name", "local_fastcode" and
  // "client_id"; "pluginname", "seatid", "seat" and "udx" as given.
  static void parse(const QStringList& arguments, const Decipher& decipher = {});
  // The session key of the helper's feature: "remoteScreen?remoteId=<remote id>&pluginType=17",
  // the remote id being "k" + fast code when the record has no remote id.
  QString windowKey() const;
  // The login record in its map form, every key present, in the helper's order.
  QCborMap toMap() const;
  // Adds the hand-over file's values with their secrets unprotected; a value that does not
  // unprotect reads as "". False when the file is missing or is not a JSON object.
  static bool loadHandOverFile();
};
