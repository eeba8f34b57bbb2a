#include "main_window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QStackedLayout>

#include "exception_text.h"
#include "locale_settings_controller.h"
#include "pexa_theme.h"
#include "root_placeholder_page.h"
#include "start_progress_page.h"
#include "theme_config.h"
#include "theme_provider.h"
#include "theme_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), _themeModeNotifier(new ThemeModeNotifier(this)) {
  setObjectName(u"mainWindow"_s);
  setWindowTitle(u"Vornic"_s);
  resize(kDefaultWidth, kDefaultHeight);
  _stack = new QStackedLayout(this);
  _stack->setContentsMargins(0, 0, 0, 0);
  _stack->addWidget(new StartProgressPage(this));
  connect(_themeModeNotifier, &ThemeModeNotifier::changed, this, &MainWindow::showThemedContent);
  QCoreApplication::instance()->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::loadThemeMode() {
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
  _content = new RootPlaceholderPage(this);
  _stack->addWidget(_content);
  _stack->setCurrentWidget(_content);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange) {
    LocaleSettingsController::instance().onSystemLocaleChanged();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vn::app
