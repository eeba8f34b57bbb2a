#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "mirror_cast_code.h"

// What the casting page's view model asks of other subsystems; tests install their own. The
// defaults are the real owners: the service link, the account, this PC's host record and the
// back-end client.
class ProjectionServices {
 public:
  virtual ~ProjectionServices() = default;

  static ProjectionServices& instance();
  static void install(std::shared_ptr<ProjectionServices> services);

  virtual bool isServiceConnected();
  // This PC's partner ID and remote id: the service's sign-in information when both are set,
  // else this PC's host record.
  virtual std::pair<QString, QString> localFastcodeAndRemoteId();
  // The partner ID of the service's sign-in information, else this PC's host record's.
  virtual QString localFastcode();
  virtual QString localHostName();
  // The signed-in account's name; empty without one.
  virtual QString accountName();
  // Renews the code address the service holds; false when the address request failed.
  virtual QCoro::Task<bool> refreshProCodeRemoteAddr();
  virtual QCoro::Task<std::optional<MirrorCastCode>> getProjectionCode(QString localFastcode, QString remoteId);
  virtual QCoro::Task<std::optional<MirrorCastCode>> triggerProjectionCode(QString account, QString castCode,
                                                                           QString fastcode,
                                                                           std::optional<QString> fastcodepwd,
                                                                           QString remoteName);
  virtual bool setClipboardText(const QString& text);
  // The picture file the service writes ("ScreenQRCode.bmp").
  virtual QString qrCodeFilePath();
};
