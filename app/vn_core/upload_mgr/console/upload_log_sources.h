#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

// What log packaging needs of the account, the local service and the UI. The owners (account
// manager, service link, toast kit) install their readers at start-up; until then each gives the
// empty value named here, so packing and uploading still work.
struct UploadLogSources {
  // The signed-in account's user id; "" when nobody is signed in (main window: the account
  // manager; sub-window: the window information the main window handed over).
  std::function<QString()> userId;
  // This PC's own fast code from the local service's sign-in record; "" when unknown.
  std::function<QString()> localFastCode;
  // Version and build number joined by "."; "" until known.
  std::function<QString()> appVersion;
  // The log folder of the remote-control configuration; unset: VNRcConfig's log path.
  std::function<QString()> logFolder;
  // The license name and password of the local service's sign-in record, used for HTTP Basic
  // while no account is signed in; none when the service holds no pair. Unset: read from the
  // main service client's sign-in record (none while its link is down). Secret: never logged.
  struct License {
    QString name;
    QString password;
  };
  std::function<std::optional<License>()> serviceLicense;
  // Shows the thank-you toast ("submitSuccessThanks" with the green check mark) at the top of the
  // root window; unset while the toast kit is not in place.
  std::function<void()> showThanksToast;
};

class UploadLogEnvironment final {
 public:
  UploadLogEnvironment() = delete;

  static void setSources(UploadLogSources sources);
  static const UploadLogSources& sources();

  // Each reader's value, or the empty value when the reader is unset.
  static QString userId();
  static QString localFastCode();
  static QString appVersion();
  static QString logFolder();
  static std::optional<UploadLogSources::License> serviceLicense();
  static void showThanksToast();
};
