#include "ubw_title_bar_badge_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <exception>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "mouse_helper.h"
#include "multi_window.h"
#include "asset_paths.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCloseGlyph = 0xE6BC;

}  // namespace

std::function<void()> ubwWindowDragStart(qint64 windowId) {
  return [windowId] {
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (host == nullptr) return;
    [](vn::toolkit::WindowController window) -> QCoro::Task<> {
      try {
        co_await window.startDragging();
      } catch (const std::exception& error) {
        VnLogger::warning(u"[ubw_title_bar_badge_widget] [startDragging] "_s + QString::fromUtf8(error.what()));
      }
    }(vn::toolkit::WindowController(*host, windowId));
  };
}

UbwTitleBarBadgeWidget::UbwTitleBarBadgeWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setMinimumHeight(48);
  auto* row = new QHBoxLayout(this);
  // The window around the bar gives the side padding.
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* logo = new QLabel(this);
  logo->setFixedSize(24, 24);
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/logo.png"_s)));
  row->addWidget(logo);
  row->addSpacing(8);
  _title = new QLabel(this);
  QFont font = _title->font();
  font.setPointSizeF(16);
  font.setWeight(QFont::Medium);
  _title->setFont(font);
  _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(_title, 1);
  if (_options.showTrailing && _options.showClose) {
    const PexaThemeExtension& colors = vn::kit::theme(this);
    _close = new PexaIconButton(
        {.icon = new GlyphIcon({.icon = PexaIconData(kCloseGlyph), .size = 10, .color = colors.text3}),
         .size = 40,
         .onTap = [this] { tapClose(); }},
        this);
    row->addWidget(_close, 0, Qt::AlignRight | Qt::AlignVCenter);
  } else if (_options.showTrailing) {
    PexaButtonOptions collapse;
    collapse.type = BtnType::border;
    collapse.height = 24;
    collapse.fontSize = 12;
    collapse.padding = QMargins(8, 0, 8, 0);
    collapse.onTap = [this] {
      if (_options.onCollapse) _options.onCollapse();
    };
    _collapse = new PexaButton(std::move(collapse), this);
    _collapse->setMinimumWidth(48);
    row->addWidget(_collapse, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
  retranslate();
}

QString UbwTitleBarBadgeWidget::titleText() const {
  return _options.title ? *_options.title : getLocalizations(this).rdQuitTitle();
}

void UbwTitleBarBadgeWidget::retranslate() {
  const QString title = titleText();
  _title->setToolTip(title);
  _title->setText(_title->fontMetrics().elidedText(title, Qt::ElideRight, std::max(0, _title->width())));
  if (_title->width() <= 0) _title->setText(title);
  if (_collapse != nullptr) {
    PexaButtonOptions collapse = _collapse->options();
    collapse.text = getLocalizations(this).collapse();
    _collapse->setOptions(std::move(collapse));
  }
}

void UbwTitleBarBadgeWidget::tapClose() {
  [](QPointer<UbwTitleBarBadgeWidget> self) -> QCoro::Task<> {
    bool local = true;
    try {
      const std::optional<bool> answer = co_await MouseHelper::isLocalMouse();
      local = answer.value_or(true);
    } catch (const std::exception& error) {
      // A broken mouse helper must never lock the local user out.
      VnLogger::warning(u"[ubw_title_bar_badge_widget] [isLocalMouse] "_s + QString::fromUtf8(error.what()));
    }
    if (!self || !local) co_return;
    if (self->_options.onClose) self->_options.onClose();
  }(QPointer<UbwTitleBarBadgeWidget>(this));
}

void UbwTitleBarBadgeWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslate();
}

void UbwTitleBarBadgeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  retranslate();
}

void UbwTitleBarBadgeWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    _pressAt = event->position().toPoint();
    _dragging = false;
  }
  QWidget::mousePressEvent(event);
}

void UbwTitleBarBadgeWidget::mouseMoveEvent(QMouseEvent* event) {
  if (_pressAt && !_dragging &&
      (event->position().toPoint() - *_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
    _dragging = true;
    if (_options.onDragStart) _options.onDragStart();
  }
  QWidget::mouseMoveEvent(event);
}

void UbwTitleBarBadgeWidget::mouseReleaseEvent(QMouseEvent* event) {
  _pressAt.reset();
  _dragging = false;
  QWidget::mouseReleaseEvent(event);
}
