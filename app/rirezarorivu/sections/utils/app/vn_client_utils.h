#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

#include "client_features.h"

class QWidget;

// Who this client is: its device name and MAC address, the client data handed to web pages, the
// product's name, the binding of this PC to the signed-in account, and the client feature
// switches with their local cache. No operation throws; each has a usable answer for failures.
class VnClientUtils final {
 public:
  VnClientUtils() = delete;

  // The app preference that caches the last fetched feature switches (JSON, with expire_time).
  static constexpr char16_t kClientFeaturesKey[] = u"config_client_features_init";

  // JSON text of `map` (keys in its order), percent-encoded as a full URI, as UTF-8 bytes in
  // standard Base64, percent-encoded as a full URI again.
  static QString getBase64JsonData(const QCborMap& map);
  // Full-URI percent-encoding: the unreserved and reserved characters of RFC 3986 except "[" and
  // "]" stay, everything else becomes the escapes of its UTF-8 bytes (upper-case hexadecimal).
  static QString encodeFullUri(const QString& text);
  // {"remoteInfo": {"clientid": clientId, "remoteName": device name}} in that form.
  static QCoro::Task<QString> getClientData(QString clientId);
  // This PC's computer name; "client" when it is unknown.
  static QCoro::Task<QString> getDeviceName();
  // base/macaddress of the connected local service, else the core's attribute 0; empty when
  // neither gives one.
  static QCoro::Task<QString> getMacAddr();

  // Binds this PC to the signed-in account through the remote-control settings (device name,
  // MAC address and app version); with `bindRes` known already it passes that on (false becomes
  // the error code -1). An error code or true.
  static QCoro::Task<std::variant<int, bool>> bindClient(std::optional<bool> bindRes = std::nullopt);
  // Unbinds this PC; on success the pending bind callback of the access authorisation is dropped.
  static QCoro::Task<bool> unBindClient(bool clearPasswordData = true, std::optional<bool> unBindRes = std::nullopt);

  // The switches from the cache while its expire_time lies ahead, else fetched from the back end,
  // given an expire_time (now + expire_ttl, or 10 days plus up to 5 more when the back end gives
  // no time to live) and cached. Either way they become the current switches. Empty switches
  // (neither cached nor made current) when fetching fails.
  static QCoro::Task<ClientFeatures> getClientFeatures();

  // The native side's "getExternalInfo" answer when it is a map of texts; empty otherwise.
  static QCoro::Task<QMap<QString, QString>> getExternalSystemInfo();

  // The product's display name in the current language.
  static QString getVornicAppName();
  // The same in the language of the scope above `context`; empty outside every text scope.
  static QString getVornicAppNameByContext(const QWidget* context);

  // What the access authorisation drops once this PC is unbound; its manager installs it.
  static void setClearPendingBindCallback(std::function<void()> clear);
};
