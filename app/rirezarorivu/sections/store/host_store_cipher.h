#pragma once

#include <QtCore/QString>

// The core's string cipher in its controlled-side form, as the host store keeps passwords, access
// codes and keys. The empty text stands for nothing saved and never reaches the cipher; a core
// that cannot be reached, or gives no text, yields the empty text (logged without the value).
namespace host_store_cipher {

QString encrypt(const QString& plain);
QString decrypt(const QString& cipher);

}  // namespace host_store_cipher
