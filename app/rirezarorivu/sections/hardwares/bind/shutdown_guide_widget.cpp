#include "shutdown_guide_widget.h"

#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/list_item_button.h"
#include "checkbox/pexa_checkbox.h"
#include "count_down_dialog.h"
#include "detail_frame_widgets.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "install_settings.h"
#include "kit/kit_animation_controller.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kGuideAccent = 0xFF3773F5;
constexpr int kGuideChevronGlyph = 58969;
constexpr int kDeviceNotExistCode = 3002;

const AppLocalizations& guideTextsFor(const QWidget* widget) {
  return widget && widget->parentWidget() ? getLocalizations(widget) : l10n();
}

vn::kit::KitText* guideText(const QString& text, double size, std::optional<double> height, QWidget* parent,
                            PexaThemeExtension::Role role = &PexaThemeExtension::text1,
                            QFont::Weight weight = QFont::Normal, int maxLines = 0) {
  vn::kit::KitText::Options options;
  options.text = text;
  options.style = vn::kit::KitTextLook{.size = size, .color = std::nullopt, .weight = weight, .height = height};
  options.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  options.maxLines = maxLines;
  options.colorRole = role;
  return new vn::kit::KitText(std::move(options), parent);
}

// The blue badge with the step number.
class StepBadge final : public QWidget {
 public:
  StepBadge(int step, QWidget* parent) : QWidget(parent), _step(step) { setFixedSize(16, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kGuideAccent));
    const QRectF circle(0, 4, 16, 16);
    painter.drawEllipse(circle);
    QFont font = this->font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::number(_step));
  }

 private:
  int _step;
};

// A rounded block in a theme colour: the guide's banner and step cards.
class RoundedBlock final : public QWidget {
 public:
  RoundedBlock(PexaThemeExtension::Role role, double radius, QWidget* parent)
      : QWidget(parent), _role(role), _radius(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::theme(this).*_role);
    painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
  }

 private:
  PexaThemeExtension::Role _role;
  double _radius;
};

// The "View" of a step's link line.
class StepLink final : public QWidget {
 public:
  StepLink(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"guideStepLink"_s);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    vn::kit::KitText::Options options;
    options.text = text;
    options.style = vn::kit::KitTextLook{.size = 12, .color = QColor::fromRgba(kGuideAccent), .weight = QFont::Normal,
                                         .height = std::nullopt};
    options.wrap = false;
    row->addWidget(new vn::kit::KitText(std::move(options), this));
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

QCoro::Task<> openHelpPage(QUrl address) {
  try {
    co_await PexaUrlLauncher::openBrowser(std::move(address));
  } catch (const std::exception&) {
    // The desktop refused it; the guide stays as it is.
  }
}

QScrollArea* guideScroll(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace

// ---- ShutdownDelay ----

QString ShutdownDelay::format(const AppLocalizations& texts, int hours, int minutes) {
  if (hours < 1 && minutes < 1) return texts.never();
  QString text;
  if (hours > 0) text += QString::number(hours) + texts.hwHourUnit();
  if (minutes > 0) text += QString::number(minutes) + texts.hwMinuteUnit();
  return text;
}

void ShutdownDelay::pick(QWidget* page, std::shared_ptr<WakeupDeviceItem> device, qint64 index, int hours,
                         int minutes, std::function<void(int hours, int minutes)> onStored) {
  const QPointer<QWidget> guard(page);
  QCoro::Task<> asking = CountDownDialog::show(
      page,
      [guard, device, index, onStored](int h, int m) {
        if (!guard) return;
        QCoro::Task<> sending = send(guard, device, index, h, m, onStored);
        Q_UNUSED(sending);
      },
      true, hours, minutes);
  Q_UNUSED(asking);
}

QCoro::Task<> ShutdownDelay::send(QPointer<QWidget> page, std::shared_ptr<WakeupDeviceItem> device, qint64 index,
                                  int hours, int minutes, std::function<void(int hours, int minutes)> onStored) {
  // The picker offers at most 23 h 59 min in whole minutes; never is 0.
  const int h = std::clamp(hours, 0, 23);
  const int m = std::clamp(minutes, 0, 59);
  const qint64 seconds = qint64(h) * 3600 + qint64(m) * 60;
  QString sn = device ? device->sn : QString();
  std::optional<QString> failure;
  try {
    co_await ExtensionDetailBaseOnWakeupDeviceItem::setSocketDelay(device, seconds, index, sn);
  } catch (const PHttpError& error) {
    if (page) {
      const AppLocalizations& texts = guideTextsFor(page);
      failure = ResponseError::of(error).code == kDeviceNotExistCode ? texts.deviceNotExist() : texts.settingFail();
    }
  } catch (const std::exception&) {
    if (page) failure = guideTextsFor(page).operateFail();
  }
  if (!page) co_return;
  if (failure) {
    PexaToast::showToast(page, *failure);
    co_return;
  }
  if (onStored) onStored(h, m);
}

// ---- GuideStepImage ----

GuideStepImage::GuideStepImage(const QString& assetPath, QWidget* parent)
    : QWidget(parent), _path(assetPath), _pixmap(vn::platform::assetPath(assetPath)) {
  setObjectName(u"guideStepImage"_s);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QRect GuideStepImage::pictureRect() const {
  if (_pixmap.isNull() || width() <= 0) return {};
  const QSizeF natural = _pixmap.deviceIndependentSize();
  const double boxWidth = std::min<double>(width(), kMaxWidth);
  const QSizeF fitted = natural.scaled(QSizeF(boxWidth, natural.height() * boxWidth / natural.width()), Qt::KeepAspectRatio);
  const double x = (width() - fitted.width()) / 2;
  return QRectF(QPointF(x, 0), fitted).toRect();
}

int GuideStepImage::heightForWidth(int width) const {
  if (_pixmap.isNull() || width <= 0) return 0;
  const QSizeF natural = _pixmap.deviceIndependentSize();
  const double boxWidth = std::min(width, kMaxWidth);
  return int(std::lround(natural.height() * boxWidth / natural.width()));
}

QSize GuideStepImage::sizeHint() const {
  const int width = _pixmap.isNull() ? 0 : std::min(int(_pixmap.deviceIndependentSize().width()), kMaxWidth);
  return {width, heightForWidth(width)};
}

void GuideStepImage::paintEvent(QPaintEvent*) {
  if (_pixmap.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(pictureRect(), _pixmap);
}

// ---- TimingOffRow ----

TimingOffRow::TimingOffRow(const QString& label, PexaThemeExtension::Role valueRole, std::function<void()> onTap,
                           QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"timingOffRow"_s);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(guideText(label, 14, std::nullopt, this, &PexaThemeExtension::text1, QFont::Normal, 2), 1);
  row->addSpacing(8);
  _value = guideText(QString(), 12, std::nullopt, this, valueRole);
  _value->setObjectName(u"timingOffValue"_s);
  auto options = _value->options();
  options.wrap = false;
  options.alignment = Qt::AlignRight | Qt::AlignVCenter;
  _value->setOptions(options);
  row->addWidget(_value);
  row->addSpacing(8);
  row->addWidget(new GlyphIcon({.icon = PexaIconData(kGuideChevronGlyph), .size = 16, .color = std::nullopt,
                                .themeColor = [](const PexaThemeExtension& theme) { return theme.text3; }},
                               this));
}

void TimingOffRow::setValue(const QString& text) { _value->setText(text); }

QString TimingOffRow::value() const { return _value->options().text; }

void TimingOffRow::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TimingOffRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

// ---- GuideStepItemWidget ----

GuideStepItemWidget::GuideStepItemWidget(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"guideStepItem"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(8);
  header->addWidget(new StepBadge(options.step, this), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setContentsMargins(0, 2, 0, 0);
  titles->setSpacing(0);
  _title = guideText(options.title, 14, 1.5714, this);
  _title->setObjectName(u"guideStepTitle"_s);
  titles->addWidget(_title);
  if (options.linkText && options.linkAction) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* linkText = guideText(*options.linkText + u' ', 12, std::nullopt, this, &PexaThemeExtension::text2);
    auto look = linkText->options();
    look.wrap = false;
    linkText->setOptions(look);
    line->addWidget(linkText);
    _link = new StepLink(guideTextsFor(parent).view(), options.linkAction, this);
    line->addWidget(_link);
    line->addStretch(1);
    titles->addLayout(line);
  }
  header->addLayout(titles, 1);
  column->addLayout(header);
  if (options.content) {
    column->addSpacing(12);
    options.content->setParent(this);
    column->addWidget(options.content);
  }
}

void GuideStepItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::theme(this).bg1);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

// ---- UnbindStepItemWidget ----

UnbindStepItemWidget::UnbindStepItemWidget(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"unbindStepItem"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(8);
  header->addWidget(new StepBadge(options.step, this), 0, Qt::AlignTop);
  QWidget* title = options.titleView;
  if (title) {
    title->setParent(this);
  } else {
    title = guideText(options.title.value_or(QString()), 14, 1.5714, this);
  }
  header->addWidget(title, 1);
  column->addLayout(header);
  column->addSpacing(12);
  if (options.content) {
    options.content->setParent(this);
    column->addWidget(options.content);
  }
}

// ---- ShutdownGuideView ----

ShutdownGuideView::ShutdownGuideView(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"shutdownGuideView"_s);
  const AppLocalizations& texts = guideTextsFor(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* banner = new RoundedBlock(&PexaThemeExtension::fill1, 6, this);
  banner->setObjectName(u"guideBanner"_s);
  auto* bannerRow = new QVBoxLayout(banner);
  bannerRow->setContentsMargins(12, 9, 12, 9);
  bannerRow->addWidget(guideText(texts.deviceBindedGuide(), 14, std::nullopt, banner));
  column->addWidget(banner);

  auto section = [this, column](const QString& title) {
    column->addSpacing(24);
    auto* heading = guideText(title, 16, 1.5, this, &PexaThemeExtension::text1, QFont::Medium);
    heading->setObjectName(u"guideSection"_s);
    column->addWidget(heading);
  };
  auto image = [this](const QString& path) {
    auto* picture = new GuideStepImage(path, nullptr);
    _images << picture;
    return picture;
  };
  auto step = [this, column](GuideStepItemWidget::Options step) {
    column->addSpacing(12);
    auto* item = new GuideStepItemWidget(std::move(step), this);
    _steps << item;
    column->addWidget(item);
  };

  section(texts.remotePowerOn());
  // A negative outlet index names the first outlet.
  const qint64 outlet = options.index < 0 ? 1 : options.index + 1;
  step({.step = 1,
        .title = options.isPowerStrip ? texts.connectHostPowerCableToPowerboardSn(int(outlet))
                                      : texts.connectHostPowerCableToSocket(),
        .linkText = std::nullopt,
        .linkAction = {},
        .content = image(options.isPowerStrip ? u"assets/images/hardware_guide_step1_powerboard.png"_s
                                              : u"assets/images/hardware_guide_step1.png"_s)});
  step({.step = 2,
        .title = texts.enableAcRecovery(),
        .linkText = texts.howToEnable(),
        .linkAction = options.openAcRecoveryHelp,
        .content = image(u"assets/images/hardware_guide_step2.png"_s)});

  section(texts.remoteGentlePowerOff());
  step({.step = 1,
        .title = texts.deviceOnlineClickPowerButton(),
        .linkText = std::nullopt,
        .linkAction = {},
        .content = image(texts.hardwarePowerOff())});
  auto* delay = new QWidget;
  auto* delayColumn = new QVBoxLayout(delay);
  delayColumn->setContentsMargins(0, 0, 0, 0);
  delayColumn->setSpacing(0);
  if (options.timingOffRow) delayColumn->addWidget(options.timingOffRow);
  delayColumn->addSpacing(8);
  delayColumn->addWidget(guideText(texts.deviceOnlineClickPowerButton(), 12, 1.6667, delay, &PexaThemeExtension::text2));
  step({.step = 2, .title = texts.autoEnabledConfig(), .linkText = std::nullopt, .linkAction = {}, .content = delay});
}

// ---- ShutdownGuideWidget ----

ShutdownGuideWidget::ShutdownGuideWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"shutdownGuideWidget"_s);
  const AppLocalizations& texts = guideTextsFor(this);
  const QPointer<ShutdownGuideWidget> self(this);
  _syncTimingOffFromHardware();
  _closeController = new vn::kit::KitAnimationController(kCloseMs, this);
  _closeController->setValue(1.0);
  connect(_closeController, &vn::kit::KitAnimationController::ticked, this, [this] { applyClose(); });

  // The page itself, moved and faded by the closing animation.
  _content = new QWidget(this);
  _content->setObjectName(u"shutdownGuideContent"_s);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* nav = new DetailNavWidget({.title = texts.computerHostSettingsTutorial(),
                                   .onBack =
                                       [self] {
                                         if (self) self->_closeAndBack();
                                       },
                                   .rightView = nullptr,
                                   .subtitle = nullptr},
                                  _content);
  _back = nav->backButton();
  column->addWidget(nav);

  _timingOff = new TimingOffRow(texts.powerOffAfterHostShutdown(), &PexaThemeExtension::text2, [self] {
    if (self) self->_pickTimingOffDuration();
  });
  _timingOff->setValue(_formatTimingOffDuration());
  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(16, 12, 16, 12);
  const QUrl help(vn::platform::installSetting(u"hardware"_s, u"ac_recovery_help_url"_s));
  _view = new ShutdownGuideView({.isPowerStrip = _options.device && _options.device->powerboardFlag,
                                 .index = _options.index,
                                 .timingOffRow = _timingOff,
                                 .openAcRecoveryHelp =
                                     [help] {
                                       QCoro::Task<> opening = openHelpPage(help);
                                       Q_UNUSED(opening);
                                     }},
                                body);
  bodyColumn->addWidget(_view);
  bodyColumn->addStretch(1);
  column->addWidget(guideScroll(body, _content), 1);

  auto* footer = new QWidget(_content);
  auto* footerColumn = new QVBoxLayout(footer);
  footerColumn->setContentsMargins(16, 16, 16, 16);
  footerColumn->setSpacing(16);
  PexaCheckbox::Options box;
  box.text = texts.completedSettings();
  box.fontSize = 12;
  box.textColor = PexaThemeFunction::currentTheme().text1;
  box.onChanged = [self] {
    if (self) self->setCompleted(!self->_completed);
  };
  _checkbox = new PexaCheckbox(std::move(box), footer);
  footerColumn->addWidget(_checkbox);
  _complete = new ListItemButton({.text = texts.complete(),
                                  .lineHeight = std::nullopt,
                                  .textColor = Qt::white,
                                  .color = QColor::fromRgba(kGuideAccent),
                                  .hoverColor = std::nullopt,
                                  .activeColor = std::nullopt,
                                  .disabledColor = std::nullopt,
                                  .onTap =
                                      [self] {
                                        if (self) self->_closeAndBack();
                                      },
                                  .disabled = true},
                                 footer);
  _complete->setObjectName(u"guideCompleteButton"_s);
  footerColumn->addWidget(_complete);
  column->addWidget(footer);
  if (_options.animatedClose) _content->setGraphicsEffect(new QGraphicsOpacityEffect(_content));
}

ShutdownGuideWidget::~ShutdownGuideWidget() = default;

void ShutdownGuideWidget::_syncTimingOffFromHardware() {
  const qint64 seconds =
      _options.device ? HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*_options.device, _options.index) : 0;
  _hours = int(seconds / 3600);
  _minutes = int((seconds % 3600) / 60);
}

QString ShutdownGuideWidget::_formatTimingOffDuration() const {
  return ShutdownDelay::format(guideTextsFor(this), _hours, _minutes);
}

void ShutdownGuideWidget::_pickTimingOffDuration() {
  const QPointer<ShutdownGuideWidget> self(this);
  ShutdownDelay::pick(this, _options.device, _options.index, _hours, _minutes, [self](int h, int m) {
    if (self) self->storeDelay(h, m);
  });
}

void ShutdownGuideWidget::storeDelay(int hours, int minutes) {
  _hours = hours;
  _minutes = minutes;
  _timingOff->setValue(_formatTimingOffDuration());
}

void ShutdownGuideWidget::setCompleted(bool value) {
  _completed = value;
  PexaCheckbox::Options box = _checkbox->options();
  box.value = value;
  _checkbox->setOptions(std::move(box));
  ListItemButton::Options button = _complete->options();
  button.disabled = !value;
  _complete->setOptions(std::move(button));
}

void ShutdownGuideWidget::_closeAndBack() {
  if (!_options.animatedClose) {
    if (_options.onBack) _options.onBack();
    return;
  }
  if (_closing) return;
  _closing = true;
  _closeController->reverse();
}

void ShutdownGuideWidget::applyClose() {
  const double value = _closeController->value();
  // Ease in and out: the page fades and moves right as it goes.
  const double fade = value < 0.5 ? 2 * value * value : 1 - std::pow(-2 * value + 2, 2) / 2;
  if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_content->graphicsEffect())) effect->setOpacity(fade);
  _content->setGeometry(int(std::lround(width() * kCloseShift * (1 - fade))), 0, width(), height());
  if (!_closing || _closeDone || _closeController->isRunning() || value > 0) return;
  _closeDone = true;
  const std::function<void()> back = _options.onBack;
  if (back) back();
}

void ShutdownGuideWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyClose();
}
