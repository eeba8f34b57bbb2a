#include "dialog/pexa_alert_dialog.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialog/app_alert_dialog_footer.h"
#include "dialog/app_alert_dialog_header.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "pexa_theme_mode.h"
#include "theme_config.h"

using vn::kit::KitText;

namespace {

constexpr int kMinCardWidth = 64;
constexpr double kDefaultCardWidth = 400;
// The window keeps this much room above and below a card that would not fit.
constexpr int kWindowGap = 32;

// `built` holds a part the dialog made; makes it a T with `options` (keeping a T it already is).
template <typename T>
T* ensureBuilt(QWidget*& built, typename T::Options options, QWidget* parent) {
  if (auto* existing = dynamic_cast<T*>(built)) {
    existing->setOptions(std::move(options));
    return existing;
  }
  delete built;
  auto* made = new T(std::move(options), parent);
  built = made;
  return made;
}

int heightAt(const QWidget* widget, int width) {
  if (widget == nullptr) return 0;
  if (widget->hasHeightForWidth()) return widget->heightForWidth(width);
  return widget->sizeHint().height();
}

// The scrollable body: as tall as its content wants at a width, so the card's column can size
// itself from its parts; the card's limits then make it scroll.
class BodyScroll final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  int contentHeight(int width) const {
    const QWidget* content = widget();
    return content != nullptr ? std::max(heightAt(content, width), content->minimumSizeHint().height()) : 0;
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return contentHeight(width); }
  QSize sizeHint() const override { return {width(), contentHeight(width())}; }
  QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace

PexaAlertDialog::PexaAlertDialog(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _box = new QWidget(this);
  _box->installEventFilter(this);
  _column = new QVBoxLayout(_box);
  _column->setSpacing(0);
  _scroll = new BodyScroll(_box);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _bodyFrame = new QWidget;
  auto* bodyColumn = new QVBoxLayout(_bodyFrame);
  bodyColumn->setSpacing(0);
  _scroll->setWidget(_bodyFrame);
  // The scroll area fills its content with the page colour; the card's shows through instead.
  _bodyFrame->setAutoFillBackground(false);
  _narrow = windowSize().width() < kNarrowBelowWidth;
  apply();
}

PexaAlertDialog::~PexaAlertDialog() {
  if (_watchedWindow) _watchedWindow->removeEventFilter(this);
}

void PexaAlertDialog::setOptions(Options options) {
  const Options old = std::exchange(_options, std::move(options));
  releaseDropped(old);
  apply();
}

void PexaAlertDialog::releaseDropped(const Options& old) {
  const QWidget* kept[] = {_options.headerWidget, _options.bodyWidget, _options.footWidget,
                           _options.centerModalWidget};
  for (QWidget* given : {old.headerWidget, old.bodyWidget, old.footWidget, old.centerModalWidget}) {
    if (given == nullptr || std::find(std::begin(kept), std::end(kept), given) != std::end(kept)) continue;
    if (_header == given) _header = nullptr;
    if (_footer == given) _footer = nullptr;
    delete given;
  }
}

QSize PexaAlertDialog::windowSize() const {
  const QWidget* top = window();
  if (top != this) return top->size();
  // Not placed in a window yet: the screen it would show on.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableSize() : QSize(1280, 720);
}

QMargins PexaAlertDialog::cardPadding() const { return _options.padding.value_or(QMargins(20, 0, 20, 0)); }

QSize PexaAlertDialog::maximumCardSize(const Options& options, const QSize& windowSize) {
  const int width = std::max(kMinCardWidth, std::min(int(std::floor(options.width.value_or(kDefaultCardWidth))),
                                                      windowSize.width()));
  const int height = windowSize.height() <= options.maxHeight ? windowSize.height() - kWindowGap
                                                               : int(std::floor(options.maxHeight));
  return {width, std::max(0, height)};
}

QSize PexaAlertDialog::minimumCardSize(const Options& options, const QSize& windowSize) {
  const int height = windowSize.height() <= options.minHeight ? windowSize.height() - kWindowGap
                                                               : int(std::ceil(options.minHeight));
  return {kMinCardWidth, std::max(0, height)};
}

QSize PexaAlertDialog::cardSize() const {
  const QSize window = windowSize();
  const QSize most = maximumCardSize(_options, window);
  const QSize least = minimumCardSize(_options, window);
  // The column of parts at the card's width, padding included.
  const int content = _column->hasHeightForWidth() ? _column->totalHeightForWidth(most.width())
                                                   : _column->totalSizeHint().height();
  const int height = std::clamp(content, least.height(), std::max(least.height(), most.height()));
  return {most.width(), height};
}

QRect PexaAlertDialog::cardRect() const {
  return rect().marginsRemoved(QMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin));
}

QSize PexaAlertDialog::sizeHint() const {
  return cardSize() + QSize(2 * kShadowMargin, 2 * kShadowMargin);
}

QSize PexaAlertDialog::minimumSizeHint() const { return sizeHint(); }

void PexaAlertDialog::apply() {
  while (_column->count() > 0) delete _column->takeAt(0);
  _column->setContentsMargins(cardPadding());
  applyHeader();
  applyBody();
  applyFooter();
  if (_options.centerModalWidget != nullptr) {
    _scroll->hide();
    _column->addWidget(_options.centerModalWidget);
  } else {
    if (_header != nullptr) _column->addWidget(_header);
    _scroll->show();
    _column->addWidget(_scroll, 1);
    if (_footer != nullptr) _column->addWidget(_footer);
  }
  _column->addStretch(0);
  updateGeometry();
  update();
}

void PexaAlertDialog::applyHeader() {
  QWidget* built = _header != nullptr && _header != _options.headerWidget &&
                           (dynamic_cast<PexaAlertDialogHeader*>(_header) || dynamic_cast<AppAlertDialogHeader*>(_header))
                       ? _header
                       : nullptr;
  if (_options.centerModalWidget != nullptr || !_options.showHeader || _options.headerWidget != nullptr) {
    delete built;
    _header = _options.centerModalWidget == nullptr && _options.showHeader ? _options.headerWidget : nullptr;
    return;
  }
  if (_narrow) {
    _header = ensureBuilt<AppAlertDialogHeader>(built,
                                                {.title = _options.title, .titleColor = _options.titleColor,
                                                 .iconData = _options.iconData, .level = _options.level,
                                                 .iconColor = _options.iconColor, .padding = _options.headerPadding,
                                                 .bgColor = _options.bgColor},
                                                _box);
  } else {
    _header = ensureBuilt<PexaAlertDialogHeader>(
        built,
        {.title = _options.title, .titleColor = _options.titleColor, .showCloseButton = _options.showCloseButton,
         .closeIconColor = _options.closeIconColor, .closeCallback = _options.closeCallback,
         .iconData = _options.iconData, .level = _options.level, .iconColor = _options.iconColor,
         .padding = _options.headerPadding, .bgColor = _options.bgColor, .isRouterMode = _options.isRouterMode},
        _box);
  }
}

void PexaAlertDialog::applyBody() {
  auto* bodyColumn = static_cast<QVBoxLayout*>(_bodyFrame->layout());
  while (bodyColumn->count() > 0) delete bodyColumn->takeAt(0);
  bodyColumn->setContentsMargins(_options.bodyPadding.value_or(_narrow ? QMargins(0, 0, 6, 16) : QMargins(0, 0, 6, 0)));
  if (_options.centerModalWidget != nullptr) return;
  if (_options.bodyWidget != nullptr) {
    delete _defaultBody;
    _defaultBody = nullptr;
    bodyColumn->addWidget(_options.bodyWidget);
    return;
  }
  delete _defaultBody;
  _defaultBody = new QWidget(_bodyFrame);
  auto* texts = new QVBoxLayout(_defaultBody);
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(0);
  // Without a context the texts read their roles when they paint; with one, from its theme now
  // (and again after a change of the look, see changeEvent).
  auto textOptions = [this](const std::optional<QString>& text, PexaThemeExtension::Role role) {
    KitText::Options options{.text = text.value_or(QString()), .style = {.size = 14}};
    if (_options.context) {
      options.style.color = vn::kit::theme(_options.context).*role;
    } else {
      options.colorRole = role;
    }
    return options;
  };
  KitText::Options content = textOptions(_options.content, &PexaThemeExtension::text1);
  if (_narrow) content.alignment = Qt::AlignCenter;
  auto addLine = [texts, this](KitText::Options options) {
    auto* line = new KitText(std::move(options), _defaultBody);
    // An absent text still takes its line.
    line->setMinimumHeight(int(std::ceil(line->options().style.lineHeight(line))));
    texts->addWidget(line);
  };
  addLine(std::move(content));
  if (!_narrow) addLine(textOptions(_options.tipText, &PexaThemeExtension::danger));
  bodyColumn->addWidget(_defaultBody);
}

void PexaAlertDialog::applyFooter() {
  QWidget* built = _footer != nullptr && _footer != _options.footWidget &&
                           (dynamic_cast<PexaAlertDialogFooter*>(_footer) || dynamic_cast<AppAlertDialogFooter*>(_footer))
                       ? _footer
                       : nullptr;
  if (_options.centerModalWidget != nullptr || !_options.showFooter || _options.footWidget != nullptr) {
    delete built;
    _footer = _options.centerModalWidget == nullptr && _options.showFooter ? _options.footWidget : nullptr;
    return;
  }
  // A button shows only when it is wanted and labelled.
  const bool showCancel = _options.showCancelBtn && _options.cancelText.has_value();
  const bool showSure = _options.showSureBtn && _options.sureText.has_value();
  // The sure button is focused when the dialog opens, never again: a footer made later (the
  // window crossed the narrow width) leaves the focus where it is.
  const bool focusSure = !_sureFocused;
  _sureFocused = true;
  if (_narrow) {
    _footer = ensureBuilt<AppAlertDialogFooter>(
        built,
        {.cancelText = _options.cancelText, .sureText = _options.sureText,
         .sureBtnType = _options.sureBtnType.value_or(BtnType::primary), .cancelCallback = _options.cancelCallback,
         .sureCallback = _options.sureCallback, .bgColor = _options.bgColor, .showCancelBtn = showCancel,
         .showSureBtn = showSure, .padding = _options.footerPadding, .borderRadius = _options.footerBorderRadius,
         .showDontRemind = _options.showDontRemind, .dontRemindText = _options.dontRemindText,
         .dontRemindValue = _options.dontRemindValue, .onDontRemindChanged = _options.onDontRemindChanged,
         .sureBtnDisabled = _options.sureBtnDisabled.value_or(false),
         .sureBtnThemeColor = _options.sureBtnThemeColor, .cancelBtnThemeColor = _options.cancelBtnThemeColor,
         .focusSureOnShow = focusSure},
        _box);
  } else {
    _footer = ensureBuilt<PexaAlertDialogFooter>(
        built,
        {.cancelText = _options.cancelText, .sureText = _options.sureText,
         .sureBtnType = _options.sureBtnType.value_or(BtnType::primary), .cancelCallback = _options.cancelCallback,
         .sureCallback = _options.sureCallback, .bgColor = _options.bgColor, .showCancelBtn = showCancel,
         .showSureBtn = showSure, .padding = _options.footerPadding, .height = _options.footerHeight,
         .borderRadius = _options.footerBorderRadius, .showDontRemind = _options.showDontRemind,
         .dontRemindText = _options.dontRemindText, .dontRemindValue = _options.dontRemindValue,
         .onDontRemindChanged = _options.onDontRemindChanged,
         .sureBtnDisabled = _options.sureBtnDisabled.value_or(false),
         .sureBtnThemeColor = _options.sureBtnThemeColor, .cancelBtnThemeColor = _options.cancelBtnThemeColor,
         .focusSureOnShow = focusSure},
        _box);
  }
}

QColor PexaAlertDialog::background() const { return _options.bgColor.value_or(vn::kit::theme(this).bg4); }

void PexaAlertDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF card = cardRect();
  if (_options.decoration) {
    const vn::kit::KitBoxDecoration& decoration = *_options.decoration;
    for (const vn::kit::KitBoxShadow& shadow : decoration.shadows) {
      vn::kit::paintShadow(painter, card, decoration.radius, shadow);
    }
    if (decoration.gradient.type() != QGradient::NoGradient) {
      vn::kit::fillRoundedRect(painter, card, decoration.radius, QBrush(decoration.gradient));
    } else if (decoration.color) {
      vn::kit::fillRoundedRect(painter, card, decoration.radius, *decoration.color);
    }
    return;
  }
  // The configured mode decides, as it does for every card of the engine.
  const bool light = PexaThemeConfig::currentThemeMode() == PexaThemeMode::light;
  const vn::kit::KitBoxShadow shadow{QColor(0, 0, 0, qRound((light ? 0.1 : 0.5) * 255)), QPointF(0, 1), 10, 2};
  vn::kit::paintShadow(painter, card, 8, shadow);
  vn::kit::strokeOutside(painter, card, vn::kit::KitCorners::all(8), vn::kit::theme(this).border2, 1);
  vn::kit::fillRoundedRect(painter, card, 8, background());
}

void PexaAlertDialog::resizeEvent(QResizeEvent*) {
  _box->setGeometry(cardRect());
  // The body takes its content's height at most, so a short body leaves the rest of a tall
  // minimum below the footer.
  const QMargins padding = cardPadding();
  _scroll->setMaximumHeight(
      static_cast<BodyScroll*>(_scroll)->contentHeight(cardRect().width() - padding.left() - padding.right()));
}

void PexaAlertDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchWindow();
  const bool narrow = windowSize().width() < kNarrowBelowWidth;
  if (narrow != _narrow) {
    _narrow = narrow;
    apply();
  }
}

void PexaAlertDialog::watchWindow() {
  QWidget* top = window();
  if (top == this || top == _watchedWindow) return;
  if (_watchedWindow) _watchedWindow->removeEventFilter(this);
  _watchedWindow = top;
  top->installEventFilter(this);
}

bool PexaAlertDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _box && event->type() == QEvent::LayoutRequest) {
    // A part changed its size: the card's own size follows.
    updateGeometry();
    resizeEvent(nullptr);
  } else if (watched == _watchedWindow && event->type() == QEvent::Resize) {
    const bool narrow = windowSize().width() < kNarrowBelowWidth;
    if (narrow != _narrow) {
      _narrow = narrow;
      apply();
    } else {
      updateGeometry();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PexaAlertDialog::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ParentChange) {
    watchWindow();
  } else if (event->type() == QEvent::PaletteChange && _defaultBody != nullptr && _options.context) {
    // Texts coloured from another widget's theme are coloured again after a change of the look.
    applyBody();
  }
}
