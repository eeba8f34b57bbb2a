/*
 * Shows a cell that opens a one-row menu for the host logs, and opens the log folder when the row
 * is tapped. toggleOverlay puts a window-wide layer holding the menu card into the root overlay,
 * and removeOverlay takes it away again after an outside press, Escape, a row tap or a second
 * toggle. `_entry` owns the overlay, while `_open` drives the cell's arrow and what menu() and
 * menuItem() report. The row closes the menu before handleOpenLogsDir checks the folder and passes
 * it to the shell.
 */
#include "logs_menu_widget.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "cell/pexa_cell.h"
#include "info_panel_services.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "pexa_theme_function.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kMenuRadius = 8;

// The whole window under the menu: a press outside the card closes the menu.
class MenuLayer final : public QWidget {
 public:
  MenuLayer(QWidget* parent, std::function<void()> onOutside) : QWidget(parent), _onOutside(std::move(onOutside)) {
    // The layer paints no background, so the window stays visible under the menu.
    setAttribute(Qt::WA_NoSystemBackground, true);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    // Called through a copy, so the function outlives the call even if closing destroys this
    // layer.
    const std::function<void()> close = _onOutside;
    if (close) close();
  }

 private:
  std::function<void()> _onOutside;
};

class MenuCard final : public QWidget {
 public:
  explicit MenuCard(QWidget* parent) : QWidget(parent) {}

 protected:
  // A press on the card's own padding is not a press outside it.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    painter.setPen(QPen(colors.border1, 1));
    painter.setBrush(colors.bg1);
    // The half-pixel inset puts the 1-wide border on whole pixels: for a width of 100 the line
    // runs from 0.5 to 99.5 and covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kMenuRadius, kMenuRadius);
  }
};

// One row of the menu: the label at the left, 16 by 12 padding.
class MenuItem final : public QLabel {
 public:
  MenuItem(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QLabel(text, parent), _onTap(std::move(onTap)) {
    setContentsMargins(16, 12, 16, 12);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    QPalette palette = this->palette();
    // The colour is read once from the parent's theme. That is enough for a row that is made anew
    // at each opening.
    palette.setColor(QPalette::WindowText, PexaThemeFunction::theme(parent).text1);
    setPalette(palette);
  }

 protected:
  // Taken here, so the press does not reach the layer under the card, which closes the menu.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A press that slides off the row before release is a cancelled tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The tap removes the overlay this row belongs to, so a copy is called and not the member.
    const std::function<void()> tap = _onTap;
    if (tap) tap();
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace

// Lines the menu's right edge up with the cell's and keeps it inside the window. If the menu were
// 160 wide, a cell at 300 with width 200 would give left = 340, and a cell at 20 with width 60
// would give -80, clamped to 0.
QRect LogsMenuWidget::menuRect(const QRect& cell, int windowWidth, int menuHeight) {
  // std::clamp needs its upper bound to be no less than the lower one, so a window narrower than
  // the menu gives 0 here.
  const int highest = std::max(0, windowWidth - kMenuWidth);
  const int left = std::clamp(cell.left() + cell.width() - kMenuWidth, 0, highest);
  return {left, cell.top() + cell.height() + kMenuGap, kMenuWidth, menuHeight};
}

bool LogsMenuWidget::isOpenableLogFolder(const QString& path) {
  if (path.isEmpty()) return false;
  // A scheme ("https://x", "file:") is not a folder of this computer's file system.
  const QUrl url(path);
  // A one-letter scheme is let through because a Windows path such as "C:/logs" parses with the
  // drive letter as its scheme.
  if (url.isValid() && url.scheme().size() > 1) return false;
  // A relative path would depend on the process's working directory, so it is refused.
  if (!QDir::isAbsolutePath(path)) return false;
  const QFileInfo info(path);
  return info.exists() && info.isDir();
}

LogsMenuWidget::LogsMenuWidget(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  _cell = new PexaCell({.title = QString()}, this);
  _cell->setObjectName(u"logsMenuCell"_s);
  column->addWidget(_cell);
  refreshCell();
}

// The entry leaves the overlay before it is destroyed; its builder holds a plain pointer to this
// widget.
LogsMenuWidget::~LogsMenuWidget() {
  if (_entry) _entry->remove();
  _entry.reset();
}

// Null while closed, even if the deferred deletion has not yet run.
QWidget* LogsMenuWidget::menu() const { return _open ? _menu : nullptr; }
QWidget* LogsMenuWidget::menuItem() const { return _open ? _item : nullptr; }

void LogsMenuWidget::refreshCell() {
  _cell->setOptions({.title = l10n().hostLogs(),
                     .showArrow = true,
                     .rotateArrow = _open,
                     .isActive = _open,
                     .onTap = [this] { toggleOverlay(); }});
  _cell->setAccessibleName(_cell->options().title);
}

void LogsMenuWidget::toggleOverlay() {
  if (_entry) {
    removeOverlay();
    return;
  }
  // Without a root overlay there is nowhere to show the menu, so the tap changes no state.
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(this);
  if (overlay == nullptr) return;
  // Lets eventFilter see Escape. Installing the same filter again does not stack it, and after
  // closing it stays but `_open` keeps it idle.
  if (QWidget* top = window()) top->installEventFilter(this);
  _entry = std::make_unique<vn::kit::OverlayEntry>([this](QWidget* host) -> QWidget* {
    auto* layer = new MenuLayer(host, [self = QPointer<LogsMenuWidget>(this)] {
      if (self) self->removeOverlay();
    });
    layer->setObjectName(u"logsMenuLayer"_s);
    auto* card = new MenuCard(layer);
    card->setObjectName(u"logsMenu"_s);
    auto* items = new QVBoxLayout(card);
    items->setContentsMargins(0, 4, 0, 4);
    auto* item = new MenuItem(l10n().viewLog(), [self = QPointer<LogsMenuWidget>(this)] {
      if (!self) return;
      // The menu goes first, so it is gone by the time the shell opens the folder.
      self->removeOverlay();
      self->handleOpenLogsDir();
    }, card);
    item->setObjectName(u"logsMenuItem"_s);
    items->addWidget(item);
    const QWidget* top = window();
    // The cell is measured in window coordinates, since menuRect clamps against the window's
    // width, and the result is then mapped into the host. With the host 30 below the window's top,
    // a menu at y = 100 is placed at y = 70.
    const QRect inWindow(_cell->mapTo(top, QPoint(0, 0)), _cell->size());
    const QRect place = menuRect(inWindow, top->width(), card->sizeHint().height());
    card->setGeometry(QRect(host->mapFrom(top, place.topLeft()), place.size()));
    _menu = card;
    _item = item;
    return layer;
  });
  // The layer fills the whole overlay, which is what lets it catch presses anywhere outside the
  // card.
  _entry->setLayout([](const QSize& size, QWidget*) { return QRect(QPoint(0, 0), size); });
  overlay->insert(*_entry);
  _open = true;
  refreshCell();
}

void LogsMenuWidget::removeOverlay() {
  if (_entry) {
    _entry->remove();
    // Deletion is deferred because this runs from handlers of widgets inside the entry. `_entry`
    // is empty at once, so the next toggle opens a new menu.
    _entry.release()->deleteLater();
  }
  _menu = nullptr;
  _item = nullptr;
  // Makes a repeated call harmless: with the menu already closed the cell is not refreshed again.
  if (_open) {
    _open = false;
    refreshCell();
  }
}

// The service functions may be unset, and what they throw is swallowed, so a failure in analytics
// also ends the attempt to open the folder.
void LogsMenuWidget::handleOpenLogsDir() {
  InfoPanelServices& services = InfoPanelServices::instance();
  try {
    if (services.sendAnalytics) {
      services.sendAnalytics({.clientPage = u"我的_关于迩晴"_s, .action = u"关于_日志"_s, .value = u"查看日志"_s});
    }
    _open = false;
    refreshCell();
    const QString path = services.logPath ? services.logPath() : QString();
    if (path.isEmpty()) return;
    // The folder comes from the service's configuration: only a folder of this computer goes to the
    // shell, as a file address.
    if (!isOpenableLogFolder(path)) {
      VnLogger::warning(u"[logs_menu] the log folder is not a local folder, not opened: "_s + path);
      return;
    }
    // cleanPath resolves the dots first: "/var/log/../log/app" becomes "/var/log/app" before it is
    // turned into a file address.
    if (services.shellOpenUrl) services.shellOpenUrl(QUrl::fromLocalFile(QDir::cleanPath(path)).toString());
  } catch (...) {
  }
}

void LogsMenuWidget::changeEvent(QEvent* event) {
  // Only the cell is retranslated; an open menu keeps its row text until it is opened again.
  if (event->type() == QEvent::LanguageChange) refreshCell();
  QWidget::changeEvent(event);
}

bool LogsMenuWidget::eventFilter(QObject* watched, QEvent* event) {
  // A system back (Escape) while the menu shows closes the menu first.
  if (_open && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    removeOverlay();
    // The key is consumed, so the same Escape does not also act on the window behind.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
