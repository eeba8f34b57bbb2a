#include "host_store_cipher.h"

#include <exception>

#include "exception_text.h"
#include "vn_core_link_base_interface.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace host_store_cipher {

QString encrypt(const QString& plain) {
  if (plain.isEmpty()) return {};
  try {
    const QString cipher = ExtensionEncryptOnString::encrypt(plain, true);
    if (cipher.isEmpty()) VnLogger::warning(u"[host_store_cipher] [encrypt] the core gave no cipher text"_s);
    return cipher;
  } catch (...) {
    VnLogger::warning(u"[host_store_cipher] [encrypt] core cipher unavailable: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    return {};
  }
}

QString decrypt(const QString& cipher) {
  if (cipher.isEmpty()) return {};
  try {
    return ExtensionEncryptOnString::decrypt(cipher, true);
  } catch (...) {
    VnLogger::warning(u"[host_store_cipher] [decrypt] core cipher unavailable: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    return {};
  }
}

}  // namespace host_store_cipher
