#include "vn_register.h"

#include <QtCore/QCryptographicHash>

using namespace Qt::Literals::StringLiterals;

VNRegister::VNRegister(const QVariantMap& map)
    : _clientId(map.value(u"clientId"_s).toString()) {}

void VNRegister::addWeakListener(const std::shared_ptr<IRegisterInfoListener>& listener) {
  if (!listener) return;
  for (const auto& entry : _listeners) {
    if (entry.lock() == listener) return;
  }
  _listeners.append(listener);
}

void VNRegister::removeWeakListener(const std::shared_ptr<IRegisterInfoListener>& listener) {
  _listeners.removeIf([&listener](const std::weak_ptr<IRegisterInfoListener>& entry) {
    const auto target = entry.lock();
    return !target || target == listener;
  });
}

QString VNRegister::signInCode(qint64 seconds, const QString& skey) {
  const QByteArray text = (QString::number(seconds) + skey).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

void VNRegister::keepFirstError(const std::exception& error) {
  if (!_error) _error = LoginError::fromError(error);
}
