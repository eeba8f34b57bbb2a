/*
 * Answers page switches from the overseas flag or the Windows version, keeping no result here, so
 * a changed flag shows at the next call.
 */
#include "app_config_provider.h"

#include "global.h"
#include "platform_utils.h"

bool AppConfigProvider::isShowPexaVornPage() { return !Global::isInternational(); }

bool AppConfigProvider::isShowMyBenefits() { return !Global::isInternational(); }

bool AppConfigProvider::isShowTarvelMCPPage() { return PlatformUtils::isWindows10OrAbove(); }

bool AppConfigProvider::isShowNabbitPage() { return PlatformUtils::isWindows10OrAbove(); }
