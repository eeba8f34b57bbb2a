/*
 * Prepares the helper process in two independent steps: the preferences and the shared store are
 * switched off, and the theme mode is taken from the login record.
 */
#include "usbip_helper_start.h"

#include "p_store.h"
#include "pexa_theme_mode.h"
#include "shared_preferences_utils.h"
#include "theme_config.h"
#include "usbip_login_info.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void UsbIpHelperStart::switchOffAppStores() {
  SharedPreferencesUtils::setStoreEnabled(false);
  PStore::share().setEnabled(false);
}

void UsbIpHelperStart::applyThemeMode(const UsbIpLoginInfo& login) {
  // A missing entry reads as empty text and goes through the same parsing; the log shows the
  // parsed mode, not the raw text.
  const PexaThemeMode mode = PexaThemeModes::fromString(login.values.value(u"themeMode"_s).toString());
  PexaThemeConfig::setCurrentThemeMode(mode);
  VnLogger::info(u"[main_start] [usbip] theme mode: "_s + PexaThemeModes::toString(mode));
}

}  // namespace vn::app
