#include "theme_provider.h"

#include <QtCore/QPointer>

#include "pexa_theme.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> ThemeModeNotifier::load() {
  const QPointer<ThemeModeNotifier> self(this);
  const std::optional<PexaThemeMode> stored = co_await PexaTheme::getThemeModeFromCache();
  if (self.isNull()) co_return;
  _mode = stored.value_or(PexaThemeMode::dark);
  VnLogger::info(u"[theme_provider] [load] current theme mode is: "_s + PexaThemeModes::toString(*_mode));
  Q_EMIT changed();
}
