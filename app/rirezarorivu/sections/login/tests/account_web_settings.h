#pragma once

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include "install_settings.h"

namespace login_test {

// A copy of the installation's settings in `folder` with the account web site on `host`; its
// path, or nothing when it could not be written.
inline QString settingsPointingAt(const QString& folder, const QString& host) {
  using namespace Qt::Literals::StringLiterals;
  QFile source(vn::platform::installSettingsPath());
  if (!source.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(source.readAll());
  static const QRegularExpression webHost(uR"((\[account_web\][^\[]*?\nhost=)[^\n]*)"_s);
  text.replace(webHost, u"\\1"_s + host);
  const QString path = folder + u"/install-settings.ini"_s;
  QFile target(path);
  if (!target.open(QIODevice::WriteOnly)) return {};
  target.write(text.toUtf8());
  return path;
}

}  // namespace login_test
