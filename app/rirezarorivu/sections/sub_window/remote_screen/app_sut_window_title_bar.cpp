#include "app_sut_window_title_bar.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include "vn_logger.h"
#include "window_management.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> runQuietly(QCoro::Task<> action) {
  try {
    co_await std::move(action);
  } catch (...) {
    VnLogger::error(u"[app_sut_window_title_bar] window action failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

}  // namespace

AppSutWindowTitleBar::AppSutWindowTitleBar(bool isFullScreen, const QString& title, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 0, 0, 0);
  _title = new QLabel(this);
  layout->addWidget(_title, 1);
  auto& windows = vn::toolkit::WindowManagement::instance();
  const QList<QPair<QString, std::function<void()>>> buttons = {
      {u"\u2013"_s, [&windows] { runQuietly(windows.minimize()); }},
      {u"\u25A1"_s, [&windows] { runQuietly(windows.isMaximized() ? windows.unmaximize() : windows.maximize()); }},
      // The native close reaches the window's close interceptor.
      {u"\u2715"_s, [&windows] { runQuietly(windows.close()); }},
  };
  for (const auto& [glyph, action] : buttons) {
    auto* button = new QToolButton(this);
    button->setText(glyph);
    button->setAutoRaise(true);
    button->setFixedSize(32, 32);
    connect(button, &QToolButton::clicked, this, action);
    layout->addWidget(button);
  }
  update(isFullScreen, title);
}

void AppSutWindowTitleBar::update(bool isFullScreen, const QString& title) {
  _title->setText(title);
  setFixedHeight(isFullScreen ? 0 : 32);
  setVisible(!isFullScreen);
}

QString AppSutWindowTitleBar::title() const { return _title->text(); }

void AppSutWindowTitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) vn::toolkit::WindowManagement::instance().startDragging();
}
