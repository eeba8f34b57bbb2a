#include "smart_device_network_configure_page.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "connecting/connecting_animation_widget.h"
#include "connecting/connecting_progress_percent_widget.h"
#include "connecting/custom_progress_bar.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "install_settings.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "mobile_compatible_constraints.h"
#include "smart_add_services.h"
#include "smart_add_widgets.h"
#include "smart_device_connect_success_page.h"
#include "text/pexa_link.h"
#include "toast/pexa_toast.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kBlue(0xFF3773F5);
// Glyphs of the app's icon font.
constexpr int kChevronGlyph = 0xE659;
constexpr int kInfoGlyph = 0xE70A;
constexpr int kEyeClosedGlyph = 0xE760;
constexpr int kEyeOpenGlyph = 0xE763;

// A row that reacts to a tap with a light fill under the pointer.
class TapRow final : public QWidget {
 public:
  TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    if (!underMouse()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).fill2);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }

 private:
  std::function<void()> _onTap;
};

// The device's network card: the picture with "2.4G WiFi only" over its upper part.
class WifiCard final : public QWidget {
 public:
  WifiCard(const QString& words, QWidget* parent) : QWidget(parent), _words(words) {
    setObjectName(u"wifiCard"_s);
    setMinimumHeight(160);
  }
  const QString& words() const { return _words; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QString asset = vn::kit::isDark(this) ? u"assets/images/img_connect_wifi_dark.png"_s
                                                : u"assets/images/img_connect_wifi.png"_s;
    const QPixmap picture(vn::platform::assetPath(asset));
    if (!picture.isNull()) {
      const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
      painter.drawPixmap(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), picture);
    }
    // 85 % of the way from the centre to the top edge.
    const int centreY = int(height() / 2.0 - height() / 2.0 * 0.85);
    painter.setFont(vn::kit::font(this, 14, QFont::Medium));
    painter.setPen(QColor(0xFF424347));
    const int line = int(14 * 1.57);
    painter.drawText(QRect(0, centreY - line / 2, width(), line), Qt::AlignCenter, _words);
  }

 private:
  QString _words;
};

void openAddress(const QString& address) {
  if (address.isEmpty()) return;
  QCoro::Task<> opening = [](QUrl url) -> QCoro::Task<> {
    try {
      co_await PexaUrlLauncher::openBrowser(url);
    } catch (...) {
    }
  }(QUrl(address));
  Q_UNUSED(opening);
}

}  // namespace

_SmartDeviceNetworkConfigurePage::_SmartDeviceNetworkConfigurePage(DeviceConfigureVM* vm, bool isH6, QWidget* parent)
    : QWidget(parent), _vm(vm), _isH6(isH6) {
  setObjectName(u"networkConfigureForm"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new SmartAddAppBar(texts.configureNetwork(), [this] { SmartAddServices::instance().pop(this); }, nullptr, this);
  column->addWidget(bar);
  auto* holder = new QWidget(this);
  _stack = new QStackedLayout(holder);
  _loadingView = new QWidget(holder);
  auto* loading = new QVBoxLayout(_loadingView);
  loading->addStretch(1);
  auto* spinner = new CustomProgressBar({.size = 40}, _loadingView);
  spinner->setObjectName(u"networkConfigureLoading"_s);
  loading->addWidget(spinner, 0, Qt::AlignCenter);
  loading->addStretch(1);
  _stack->addWidget(_loadingView);
  _form = buildForm();
  _stack->addWidget(_form);
  column->addWidget(holder, 1);
  connect(vm, &DeviceConfigureVM::changed, this, &_SmartDeviceNetworkConfigurePage::rebuild);
  connect(vm, &DeviceConfigureVM::canConnectChanged, this, [this](bool value) {
    PexaButtonOptions options = _confirm->options();
    options.disabled = !value;
    _confirm->setOptions(options);
  });
  connect(vm, &DeviceConfigureVM::passwordReplaced, this, [this](const QString& text) {
    if (_password->text() != text) _password->setText(text);
  });
  rebuild();
}

QString _SmartDeviceNetworkConfigurePage::viewMoreUrl() const {
  return vn::platform::installSetting(u"ble_network"_s, _isH6 ? u"wifi_help_h6"_s : u"wifi_help_other"_s);
}

QWidget* _SmartDeviceNetworkConfigurePage::buildForm() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget(scroll);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(16, 8, 16, 0);
  column->setSpacing(0);

  auto* detected = vn::smart_add::text(texts.hardwareDetected(), 14, inner, QFont::Normal, Qt::AlignHCenter,
                                       &PexaThemeExtension::text2);
  detected->setObjectName(u"hardwareDetectedText"_s);
  column->addWidget(detected);
  column->addSpacing(16);
  column->addWidget(new WifiCard(texts.onlySupport24GWifi(), inner));
  column->addSpacing(24);

  _bindRow = new TapRow([] {}, inner);
  _bindRow->setObjectName(u"bindWifiRow"_s);
  _bindRow->setAccessibleName(texts.bindWiFi());
  auto* bindLine = new QHBoxLayout(_bindRow);
  bindLine->setContentsMargins(0, 12, 0, 12);
  bindLine->setSpacing(0);
  bindLine->addWidget(vn::smart_add::text(texts.bindWiFi(), 16, _bindRow));
  bindLine->addStretch(1);
  bindLine->addWidget(vn::smart_add::text(texts.pleaseSelectWiFi(), 16, _bindRow, QFont::Normal, Qt::AlignRight,
                                          &PexaThemeExtension::text2));
  bindLine->addSpacing(8);
  bindLine->addWidget(new GlyphIcon({.icon = PexaIconData(kChevronGlyph),
                                     .size = 18,
                                     .themeColor = [](const PexaThemeExtension& colors) { return colors.text3; }},
                                    _bindRow));
  column->addWidget(_bindRow);
  column->addSpacing(16);

  auto* passwordRow = new QWidget(inner);
  auto* passwordLine = new QHBoxLayout(passwordRow);
  passwordLine->setContentsMargins(0, 0, 0, 0);
  passwordLine->setSpacing(8);
  passwordLine->addWidget(vn::smart_add::text(texts.wifiPassword(), 16, passwordRow));
  _password = new QLineEdit(passwordRow);
  _password->setObjectName(u"wifiPasswordField"_s);
  _password->setPlaceholderText(texts.pleaseInputWiFiPassword());
  _password->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  _password->setFrame(false);
  _password->setTextMargins(0, 14, 0, 14);
  _password->setAttribute(Qt::WA_MacShowFocusRect, false);
  _password->setStyleSheet(u"QLineEdit { background: transparent; font-size: 14px; }"_s);
  connect(_password, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (_vm) _vm->setPassword(text);
  });
  passwordLine->addWidget(_password, 1);
  _eye = new TapRow(
      [this] {
        if (_vm) _vm->setObscurePassword(!_vm->obscurePassword());
      },
      passwordRow);
  _eye->setObjectName(u"wifiPasswordEye"_s);
  _eye->setFixedSize(24, 24);
  auto* eyeLine = new QHBoxLayout(_eye);
  eyeLine->setContentsMargins(4, 4, 4, 4);
  _eyeGlyph = new GlyphIcon({.icon = PexaIconData(kEyeClosedGlyph),
                             .size = 16,
                             .themeColor = [](const PexaThemeExtension& colors) { return colors.text3; }},
                            _eye);
  eyeLine->addWidget(_eyeGlyph);
  passwordLine->addWidget(_eye);
  column->addWidget(passwordRow);
  column->addSpacing(32);

  auto* problems = new QWidget(inner);
  problems->setObjectName(u"commonProblemsBox"_s);
  problems->setAttribute(Qt::WA_StyledBackground);
  problems->setStyleSheet(u"#commonProblemsBox { background: rgba(55, 115, 245, 25); border-radius: 6px; }"_s);
  auto* problemsLine = new QHBoxLayout(problems);
  problemsLine->setContentsMargins(16, 16, 16, 16);
  problemsLine->setSpacing(4);
  problemsLine->addWidget(new GlyphIcon({.icon = PexaIconData(kInfoGlyph), .size = 14, .color = kBlue}, problems), 0,
                          Qt::AlignTop);
  auto* problemsColumn = new QVBoxLayout();
  problemsColumn->setSpacing(1);
  auto* attention = new vn::kit::KitText(
      {.text = texts.attention(), .style = {.size = 12, .color = kBlue, .weight = QFont::Medium, .height = 1.3}}, problems);
  problemsColumn->addWidget(attention);
  auto* tips = vn::smart_add::text(texts.networkConfigurationCommonProblemsTips(), 12, problems);
  tips->setObjectName(u"commonProblemsTips"_s);
  problemsColumn->addWidget(tips);
  problemsColumn->addSpacing(4);
  auto* viewMore = new PexaLink({.title = texts.viewMore(), .onTap = [this] { openAddress(viewMoreUrl()); },
                                 .fontSize = 12, .color = kBlue},
                                problems);
  viewMore->setObjectName(u"viewMoreLink"_s);
  _viewMore = viewMore;
  problemsColumn->addWidget(viewMore, 0, Qt::AlignLeft);
  problemsLine->addLayout(problemsColumn, 1);
  column->addWidget(problems);
  column->addSpacing(16);

  PexaButtonOptions confirm;
  confirm.text = texts.creditApplyOkBtn();
  confirm.height = 44;
  confirm.type = BtnType::primary;
  confirm.size = BtnSize::middle;
  confirm.radius = 6;
  confirm.disabled = !(_vm && _vm->canConnect());
  confirm.onTap = [this] {
    if (auto* root = this->window()) {
      PexaToast::showToast(root, getLocalizations(this).onlySupport24GWifiTips());
    }
  };
  _confirm = new PexaButton(confirm, inner);
  _confirm->setObjectName(u"networkConfigureOk"_s);
  _confirm->setAccessibleName(confirm.text);
  column->addWidget(_confirm);
  column->addSpacing(32);
  column->addStretch(1);
  scroll->setWidget(new MobileCompatibleConstraints(inner, scroll));
  return scroll;
}

void _SmartDeviceNetworkConfigurePage::rebuild() {
  if (_vm.isNull()) return;
  _stack->setCurrentWidget(_vm->loading() ? _loadingView : _form);
  const bool obscure = _vm->obscurePassword();
  _password->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
  _eyeGlyph->setOptions({.icon = PexaIconData(obscure ? kEyeClosedGlyph : kEyeOpenGlyph),
                         .size = 16,
                         .themeColor = [](const PexaThemeExtension& colors) { return colors.text3; }});
  _eye->setAccessibleName(obscure ? u"eye-close"_s : u"eye-open"_s);
  if (_password->text() != _vm->password()) _password->setText(_vm->password());
  QPalette colours = _password->palette();
  colours.setColor(QPalette::Text, vn::kit::theme(this).text1);
  colours.setColor(QPalette::PlaceholderText, vn::kit::theme(this).text4);
  _password->setPalette(colours);
}

_SmartDeviceConnectingPage::_SmartDeviceConnectingPage(bool isFailed, std::function<void()> onTimeout, QWidget* parent)
    : QWidget(parent), _isFailed(isFailed) {
  setObjectName(u"smartDeviceConnectingPage"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new SmartAddAppBar(texts.configureNetwork(), [this] { SmartAddServices::instance().pop(this); },
                                       nullptr, this));
  auto* inner = new QWidget(this);
  auto* body = new QVBoxLayout(inner);
  body->setContentsMargins(16, 48, 16, 16);
  body->setSpacing(0);
  _animation = new ConnectingAnimationWidget({.animating = !isFailed}, inner);
  body->addWidget(_animation, 0, Qt::AlignHCenter);
  body->addSpacing(32);
  if (!isFailed) {
    ConnectingProgressPercentWidget::Options percent;
    percent.durationMs = kDurationMs;
    percent.capAt99 = false;
    percent.onComplete = std::move(onTimeout);
    _percent = new ConnectingProgressPercentWidget(percent, inner);
    body->addWidget(_percent, 0, Qt::AlignHCenter);
    body->addSpacing(13);
    body->addWidget(vn::smart_add::text(texts.connectingHardware(), 14, inner, QFont::Normal, Qt::AlignHCenter,
                                        &PexaThemeExtension::text2));
  }
  body->addStretch(1);
  column->addWidget(new MobileCompatibleConstraints(inner, this), 1);
}

void _SmartDeviceConnectingPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient fade(0, 0, 0, height());
  fade.setColorAt(0, QColor::fromRgba(0x193773F5));
  fade.setColorAt(1, QColor::fromRgba(0x003773F5));
  painter.fillRect(rect(), fade);
}

SmartDeviceNetworkConfigurePage::SmartDeviceNetworkConfigurePage(const ScannedSmartDevice& device, bool isH6,
                                                                 QWidget* parent)
    : QWidget(parent), _isH6(isH6) {
  setObjectName(u"smartDeviceNetworkConfigurePage"_s);
  _vm = new DeviceConfigureVM(device, this);
  _stack = new QStackedLayout(this);
  connect(_vm, &DeviceConfigureVM::changed, this, &SmartDeviceNetworkConfigurePage::rebuild);
  rebuild();
}

SmartDeviceNetworkConfigurePage::~SmartDeviceNetworkConfigurePage() { _vm->dispose(); }

void SmartDeviceNetworkConfigurePage::rebuild() {
  const DeviceConfigureStatus status = _vm->status();
  if (status == DeviceConfigureStatus::none) {
    if (_form == nullptr) {
      _form = new _SmartDeviceNetworkConfigurePage(_vm, _isH6, this);
      _stack->addWidget(_form);
    }
    _stack->setCurrentWidget(_form);
    return;
  }
  if (status == DeviceConfigureStatus::success) {
    if (_success == nullptr) {
      const QPointer<DeviceConfigureVM> vm(_vm);
      _success = new SmartDeviceConnectSuccessPage(
          _vm->device().name, QString(),
          [vm](QString name) -> QCoro::Task<bool> {
            if (!vm.isNull()) {
              QCoro::Task<bool> renaming = vm->rename(std::move(name));
              co_await std::move(renaming);
            }
            QCoro::Task<> loading = SmartAddServices::instance().updateHardwareList();
            co_await std::move(loading);
            co_return true;
          },
          std::nullopt, this);
      _stack->addWidget(_success);
    }
    _stack->setCurrentWidget(_success);
    return;
  }
  const bool failed = status == DeviceConfigureStatus::failed;
  if (_connecting == nullptr || _connecting->isFailed() != failed) {
    if (_connecting != nullptr) {
      _connecting->hide();
      _connecting->deleteLater();
    }
    const QPointer<DeviceConfigureVM> vm(_vm);
    _connecting = new _SmartDeviceConnectingPage(
        failed,
        [vm] {
          if (vm) vm->setTimeoutError();
        },
        this);
    _stack->addWidget(_connecting);
  }
  _stack->setCurrentWidget(_connecting);
}
