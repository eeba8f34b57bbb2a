#include "sub_master_os_type.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct OsName {
  const char16_t* member;
  const char16_t* wire;
};

constexpr std::array<OsName, 10> kOsNames = {{{u"windows", u"windows"},
                                              {u"linux", u"linux"},
                                              {u"macOS", u"macos"},
                                              {u"ios", u"ios"},
                                              {u"android", u"android"},
                                              {u"pexakvm", u"pexakvm"},
                                              {u"pexaw7", u"pexaw7"},
                                              {u"browser", u"browser"},
                                              {u"ohos", u"ohos"},
                                              {u"web", u"web"}}};

}  // namespace

namespace SubMasterOsTypes {

SubMasterOsType fromString(const QString& text) {
  QString lower = text.toLower();
  if (lower == u"mac"_s) lower = u"macos"_s;
  for (size_t i = 0; i < kOsNames.size(); ++i) {
    if (lower == QStringView(kOsNames[i].wire)) return SubMasterOsType(i);
  }
  return SubMasterOsType::windows;
}

QString wireName(SubMasterOsType type) { return QString::fromUtf16(kOsNames[size_t(type)].wire); }

QString toString(SubMasterOsType type) {
  return u"SubMasterOsType."_s + QString::fromUtf16(kOsNames[size_t(type)].member);
}

}  // namespace SubMasterOsTypes
