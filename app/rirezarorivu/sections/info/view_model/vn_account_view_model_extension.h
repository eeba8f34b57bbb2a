#pragma once

#include <QtCore/QString>

class VNAccount;

// The getters the account centre and the saved-account lists share.
class VNAccountViewModelExtension final {
 public:
  VNAccountViewModelExtension() = delete;

  // Its user id is the signed-in account's ("" while nobody is signed in).
  static bool isCurrentAccount(const VNAccount& account);
  // The expiry as a local "yyyy-MM-dd"; "" without one.
  static QString serviceExpireDateStr(const VNAccount& account);
  // The plan name in the UI language: "zh_cn" for Chinese, "zh_tw" for Chinese (Taiwan), "en"
  // for every other language, Chinese of other regions included.
  static QString serviceNameStr(const VNAccount& account);
  // The same for a UI language given as the settings' two flags.
  static QString serviceNameStr(const VNAccount& account, bool isZh, bool isZhTW);
  // The nick, else the account name.
  static QString displayName(const VNAccount& account);
};
