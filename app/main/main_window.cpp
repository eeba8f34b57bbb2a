#include "main_window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QStackedLayout>

#include "exception_text.h"
#include "locale_settings_controller.h"
#include "native_helper.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "root_placeholder_page.h"
#include "start_progress_page.h"
#include "theme_config.h"
#include "theme_provider.h"
#include "theme_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  _themeModeNotifier = ProviderScope::maybeRead<ThemeModeNotifier>();
  _ownNotifier = _themeModeNotifier == nullptr;
  if (_ownNotifier) _themeModeNotifier = new ThemeModeNotifier(this);
  setObjectName(u"mainWindow"_s);
  setWindowTitle(u"Vornic"_s);
  resize(kDefaultWidth, kDefaultHeight);
  _stack = new QStackedLayout(this);
  _stack->setContentsMargins(0, 0, 0, 0);
  _stack->addWidget(new StartProgressPage(this));
  connect(_themeModeNotifier, &ThemeModeNotifier::changed, this, &MainWindow::showThemedContent);
  if (_themeModeNotifier->mode()) QMetaObject::invokeMethod(this, &MainWindow::showThemedContent, Qt::QueuedConnection);
  QCoreApplication::instance()->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::setContentBuilder(std::function<QWidget*(QWidget* parent)> builder) {
  _contentBuilder = std::move(builder);
}

void MainWindow::loadThemeMode() {
  if (!_ownNotifier) return;
  [](QCoro::Task<> loading) -> QCoro::Task<> {
    try {
      co_await std::move(loading);
    } catch (...) {
      VnLogger::error(u"[main_window] [loadThemeMode] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
  }(_themeModeNotifier->load());
}

void MainWindow::showThemedContent() {
  if (_theme != nullptr) return;
  _theme = new PexaTheme(this, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                         PexaThemeConfig::currentThemeMode(), false);
  // The native frame follows the look; it is told only when flag or colour change.
  const auto tellFrame = [this] {
    const bool dark = _theme->theme().isDark;
    NativeHelper::setWindowDarkMode(dark, dark ? 0xFF17171Au : 0xFFFFFFFFu);
  };
  connect(_theme, &PexaTheme::themeChanged, this, tellFrame);
  tellFrame();
  _content = _contentBuilder ? _contentBuilder(this) : new RootPlaceholderPage(this);
  _stack->addWidget(_content);
  _stack->setCurrentWidget(_content);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  // The start benchmark waits for this line: process start to the first frame of the window.
  const bool first = !_painted;
  if (first) {
    _painted = true;
    VnLogger::info(u"[main_window] [paintEvent] first frame"_s);
  }
  QWidget::paintEvent(event);
  if (first) Q_EMIT firstFramePainted();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange) {
    LocaleSettingsController::instance().onSystemLocaleChanged();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vn::app
