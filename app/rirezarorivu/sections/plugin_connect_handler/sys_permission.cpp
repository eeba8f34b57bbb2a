#include "sys_permission.h"

#include <exception>

#include "sound_settings.h"
#include "vn_core_link_base_interface.h"
#include "vn_core_link_types.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint32 kMicrophoneAttribute = 4;
constexpr quint32 kOpenMicrophoneAttribute = 7;

SysPermission::AttributeReader& testReader() {
  static SysPermission::AttributeReader reader;
  return reader;
}

std::optional<qint64> attribute(quint32 index) {
  if (testReader()) return testReader()(index);
  try {
    static VNAttributeInterface attributes;
    const VN_PropertyParam_* record = attributes.GetAttributeByIndex(index);
    if (record == nullptr) return std::nullopt;
    return record->data.asInt32;
  } catch (...) {
    VnLogger::debug(u"[sys_permission] [attribute] "_s + windowErrorText(std::current_exception()));
    return std::nullopt;
  }
}

}  // namespace

qint64 SysPermission::haveMicrophone() { return attribute(kMicrophoneAttribute).value_or(-1); }

void SysPermission::openMicrophone() { attribute(kOpenMicrophoneAttribute); }

bool SysPermission::openMicrophoneDlg() {
  const bool opened = vn::platform::openSoundSettings();
  if (!opened)
    VnLogger::warning(u"[sys_permission] [openMicrophoneDlg] no sound settings program could be started"_s);
  return opened;
}

void SysPermission::setAttributeReaderForTest(AttributeReader reader) { testReader() = std::move(reader); }
