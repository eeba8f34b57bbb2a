#pragma once

#include <QtCore/QString>

// The page the search panel shows. The engine sets the first five; the panel derives the login
// page itself when nobody is signed in.
enum class SearchPageWidgetType {
  noHistoryPageType,
  historyPageType,
  resultPageType,
  noResultPageType,
  authCodePageType,
  toLoginPageType
};

// The selected result tab. Its index is its position in this list, which is not the order the tabs
// are shown in: see searchTypeAtPosition.
enum class SearchType { tabAll, tabFastCode, tabHostName, tabGroup, tabMacIp, tabHardWare, tabOther };

enum class SearchSectionType { fastCode, myDevice, deviceName, macip, group, hardware };

// What one shown field of a result is; `defual` is the name of a group row.
enum class SearchHitType { name, fastCode, ip, mac, description, defual };

// allHand: the whole row shows a hand pointer; textHand: only the row's text reacts.
enum class HonverStyle { allHand, textHand };

// "SearchType.tabAll" and so on: the enumeration, a point and the value.
QString toString(SearchPageWidgetType value);
QString toString(SearchType value);
QString toString(SearchSectionType value);
QString toString(SearchHitType value);
QString toString(HonverStyle value);

int searchTypeIndex(SearchType type);
// The tab at a position of the tab bar (all 0, partner ID 1, device name 2, MAC/IP 3, group 4,
// hardware 5, other 6) as the tab bar has always stored it: 1 tabFastCode, 2 tabHostName,
// 3 tabGroup, 4 tabMacIp, 5 tabHardWare, 6 tabOther, anything else tabAll. So tabGroup stands for
// the MAC/IP tab and tabMacIp for the group tab; screens pick tabs by index.
SearchType searchTypeAtPosition(int position);
