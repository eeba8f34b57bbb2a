#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <optional>

#include "dynamic_library.h"
#include "native_function.h"
#include "vn_core_link_types.h"

// Binding of the core's functions that belong to no plug-in: text encryption with the core's keys,
// the key's initialisation, one-time codes and the local display resolutions. Each function is
// looked up at its first call and kept; a missing one throws SymbolLookupError at that call.
// Texts go as UTF-8 copies freed when the call returns or throws (the core copies what it keeps);
// texts the core returns stay the core's and are read at once.
class VNCoreLinkBaseInterface final {
 public:
  // Over vnCoreLinkDynamicLib() when `library` is null.
  explicit VNCoreLinkBaseInterface(vn::c_adapter::DynamicLibraryPtr library = nullptr);

  // The core's result pointer, or null; `factor` absent passes the null address.
  const char* Encrypt(const char* text, const char* factor, bool isControlled);
  const char* Decrypt(const char* text, const char* factor, bool isControlled);

  void init_encry_key(const QString& strMac, const QString& strDisk, const QString& strCpuid);
  // The code as text ("" when the core gives none).
  QString get_2fa_code(const QString& seed, qint32 seedTtl, qint64 lastTime, qint64 nowTime);
  QString get_resolutions();
  void open_windows_resolution_wnd();

 private:
  vn::c_adapter::DynamicLibraryPtr _library;
  vn::c_adapter::NativeFunction<char*(const char*, const char*, uint8_t)> _encrypt{_library, "Encrypt"};
  vn::c_adapter::NativeFunction<char*(const char*, const char*, uint8_t)> _decrypt{_library, "Decrypt"};
  vn::c_adapter::NativeFunction<void(const char*, const char*, const char*)> _initEncryKey{
      _library, "init_encry_key"};
  vn::c_adapter::NativeFunction<char*(const char*, int32_t, int64_t, int64_t)> _get2faCode{
      _library, "get_2fa_code"};
  vn::c_adapter::NativeFunction<char*(uint8_t)> _getResolutions{_library, "get_resolutions"};
  vn::c_adapter::NativeFunction<void()> _openResolutionWnd{_library, "open_windows_resolution_wnd"};
};

// The core's table of local system attributes (0: MAC address text, 4: microphone count, 7: opens
// the microphone permission settings). Records are the core's, read in place and never released.
class VNAttributeInterface final {
 public:
  explicit VNAttributeInterface(vn::c_adapter::DynamicLibraryPtr library = nullptr);

  const VN_PropertyParam_* GetAttributeByIndex(quint32 index);

 private:
  vn::c_adapter::DynamicLibraryPtr _library;
  vn::c_adapter::NativeFunction<VN_PropertyParam_*(uint32_t)> _getAttribute{_library, "GetAttributeByIndex"};
};

// Encryption of stored and transmitted secrets with the core's keys. Every call binds the core
// anew, so a core loaded later is found. Copies of the text and factor are wiped and freed also
// when the call throws; a null result gives "".
namespace ExtensionEncryptOnString {

QString encrypt(const QString& text, bool isControlled = false,
                const std::optional<QString>& szEncryptFactor = std::nullopt);
QString decrypt(const QString& text, bool isControlled = false,
                const std::optional<QString>& szEncryptFactor = std::nullopt);

// The same over a given library (tests).
QString encryptWith(const vn::c_adapter::DynamicLibraryPtr& library, const QString& text,
                    bool isControlled, const std::optional<QString>& szEncryptFactor);
QString decryptWith(const vn::c_adapter::DynamicLibraryPtr& library, const QString& text,
                    bool isControlled, const std::optional<QString>& szEncryptFactor);

// "" for the null address, else the UTF-8 text at `pointer`.
QString _charToString(const char* pointer);

}  // namespace ExtensionEncryptOnString
