#include "search_types.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

template <std::size_t N>
QString nameOf(const char16_t* enumName, const std::array<const char16_t*, N>& names, int value) {
  const QString head = QString::fromUtf16(enumName) + u'.';
  if (value < 0 || value >= static_cast<int>(N)) return head;
  return head + QString::fromUtf16(names[static_cast<std::size_t>(value)]);
}

}  // namespace

QString toString(SearchPageWidgetType value) {
  static constexpr std::array<const char16_t*, 6> kNames{u"noHistoryPageType", u"historyPageType",
                                                         u"resultPageType",    u"noResultPageType",
                                                         u"authCodePageType",  u"toLoginPageType"};
  return nameOf(u"SearchPageWidgetType", kNames, static_cast<int>(value));
}

QString toString(SearchType value) {
  static constexpr std::array<const char16_t*, 7> kNames{u"tabAll",   u"tabFastCode", u"tabHostName",
                                                         u"tabGroup", u"tabMacIp",    u"tabHardWare",
                                                         u"tabOther"};
  return nameOf(u"SearchType", kNames, static_cast<int>(value));
}

QString toString(SearchSectionType value) {
  static constexpr std::array<const char16_t*, 6> kNames{u"fastCode", u"myDevice", u"deviceName",
                                                         u"macip",    u"group",    u"hardware"};
  return nameOf(u"SearchSectionType", kNames, static_cast<int>(value));
}

QString toString(SearchHitType value) {
  static constexpr std::array<const char16_t*, 6> kNames{u"name", u"fastCode",    u"ip",
                                                         u"mac",  u"description", u"defual"};
  return nameOf(u"SearchHitType", kNames, static_cast<int>(value));
}

QString toString(HonverStyle value) {
  static constexpr std::array<const char16_t*, 2> kNames{u"allHand", u"textHand"};
  return nameOf(u"HonverStyle", kNames, static_cast<int>(value));
}

int searchTypeIndex(SearchType type) { return static_cast<int>(type); }

SearchType searchTypeAtPosition(int position) {
  switch (position) {
    case 1: return SearchType::tabFastCode;
    case 2: return SearchType::tabHostName;
    case 3: return SearchType::tabGroup;
    case 4: return SearchType::tabMacIp;
    case 5: return SearchType::tabHardWare;
    case 6: return SearchType::tabOther;
    default: return SearchType::tabAll;
  }
}
