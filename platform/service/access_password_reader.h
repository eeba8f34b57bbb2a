#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// The service's side of the custom access password: the installation's factor, shared with the
// app, and the stand-in core's reversible transform under it, so the stand-in can show (as a
// digest) what the app stored.
namespace vn::service_standin {

// [rc_security] access_password_factor of the installation settings: VN_INSTALL_SETTINGS, else
// "install-settings.ini" beside the program. Empty when missing.
QString installedAccessFactor();

// The plain text of `stored` (the core's hex form) under `factor` and the flag; none when the
// text is not of that form.
std::optional<QByteArray> decryptAccessText(const QString& stored, const QString& factor,
                                            bool isControlled);
// The core's hex form of `plain` under `factor` and the flag, as the stand-in core's Encrypt
// writes it (so that the app's Decrypt gives `plain` back).
QString encryptAccessText(const QByteArray& plain, const QString& factor, bool isControlled);

}  // namespace vn::service_standin
