#include "vn_core_link_base_interface.h"

#include <memory>
#include <utility>

#include "dl_open.h"
#include "native_utf8.h"
#include "secret_native_utf8.h"

using vn::c_adapter::DynamicLibraryPtr;
using vn::c_adapter::NativeUtf8;
using vn::core_link::SecretNativeUtf8;

namespace {

DynamicLibraryPtr baseLibraryOr(DynamicLibraryPtr library) {
  return library != nullptr ? std::move(library) : vn::c_adapter::vnCoreLinkDynamicLib();
}

enum class BaseCipherDirection { encrypt, decrypt };

QString runBaseCipher(const DynamicLibraryPtr& library, BaseCipherDirection direction,
                      const QString& text, bool isControlled, const std::optional<QString>& factor) {
  const SecretNativeUtf8 textCopy(text);
  std::unique_ptr<SecretNativeUtf8> factorCopy;
  if (factor.has_value()) {
    factorCopy = std::make_unique<SecretNativeUtf8>(*factor);
  }
  VNCoreLinkBaseInterface binding(library);
  const char* factorPointer = factorCopy ? factorCopy->get() : nullptr;
  const char* result = direction == BaseCipherDirection::encrypt
                           ? binding.Encrypt(textCopy.get(), factorPointer, isControlled)
                           : binding.Decrypt(textCopy.get(), factorPointer, isControlled);
  return ExtensionEncryptOnString::_charToString(result);
}

}  // namespace

VNCoreLinkBaseInterface::VNCoreLinkBaseInterface(DynamicLibraryPtr library)
    : _library(baseLibraryOr(std::move(library))) {}

const char* VNCoreLinkBaseInterface::Encrypt(const char* text, const char* factor, bool isControlled) {
  return _encrypt(text, factor, isControlled ? 1 : 0);
}

const char* VNCoreLinkBaseInterface::Decrypt(const char* text, const char* factor, bool isControlled) {
  return _decrypt(text, factor, isControlled ? 1 : 0);
}

void VNCoreLinkBaseInterface::init_encry_key(const QString& strMac, const QString& strDisk,
                                             const QString& strCpuid) {
  const NativeUtf8 mac(strMac);
  const NativeUtf8 disk(strDisk);
  const NativeUtf8 cpuid(strCpuid);
  _initEncryKey(mac.get(), disk.get(), cpuid.get());
}

QString VNCoreLinkBaseInterface::get_2fa_code(const QString& seed, qint32 seedTtl, qint64 lastTime,
                                              qint64 nowTime) {
  const SecretNativeUtf8 seedCopy(seed);
  return ExtensionEncryptOnString::_charToString(_get2faCode(seedCopy.get(), seedTtl, lastTime, nowTime));
}

QString VNCoreLinkBaseInterface::get_resolutions() {
  return ExtensionEncryptOnString::_charToString(_getResolutions(0));
}

void VNCoreLinkBaseInterface::open_windows_resolution_wnd() { _openResolutionWnd(); }

VNAttributeInterface::VNAttributeInterface(DynamicLibraryPtr library)
    : _library(baseLibraryOr(std::move(library))) {}

const VN_PropertyParam_* VNAttributeInterface::GetAttributeByIndex(quint32 index) {
  return _getAttribute(index);
}

namespace ExtensionEncryptOnString {

QString encrypt(const QString& text, bool isControlled, const std::optional<QString>& szEncryptFactor) {
  return encryptWith(nullptr, text, isControlled, szEncryptFactor);
}

QString decrypt(const QString& text, bool isControlled, const std::optional<QString>& szEncryptFactor) {
  return decryptWith(nullptr, text, isControlled, szEncryptFactor);
}

QString encryptWith(const DynamicLibraryPtr& library, const QString& text, bool isControlled,
                    const std::optional<QString>& szEncryptFactor) {
  return runBaseCipher(library, BaseCipherDirection::encrypt, text, isControlled, szEncryptFactor);
}

QString decryptWith(const DynamicLibraryPtr& library, const QString& text, bool isControlled,
                    const std::optional<QString>& szEncryptFactor) {
  return runBaseCipher(library, BaseCipherDirection::decrypt, text, isControlled, szEncryptFactor);
}

QString _charToString(const char* pointer) {
  return pointer == nullptr ? QString() : QString::fromUtf8(pointer);
}

}  // namespace ExtensionEncryptOnString
