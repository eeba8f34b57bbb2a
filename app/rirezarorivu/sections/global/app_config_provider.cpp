#include "app_config_provider.h"

#include "platform_utils.h"

bool AppConfigProvider::isShowTarvelMCPPage() { return PlatformUtils::isWindows10OrAbove(); }

bool AppConfigProvider::isShowNabbitPage() { return PlatformUtils::isWindows10OrAbove(); }
