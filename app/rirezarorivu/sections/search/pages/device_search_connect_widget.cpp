#include "device_search_connect_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "fast_code_utils.h"
#include "input/input_format.h"
#include "input/input_size.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "search_page_services.h"
#include "search_provider.h"
#include "search_tab_widget.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString digitsOf(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c.isDigit()) out.append(c);
  }
  return out;
}

}  // namespace

DeviceSearchConnectWidget::DeviceSearchConnectWidget(SearchProvider& provider, QWidget* parent)
    : QWidget(parent), _provider(provider) {
  setObjectName(u"deviceSearchConnectWidget"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* tip = new QLabel(texts.searchFastCodeConnectTip(), this);
  tip->setObjectName(u"searchFastCodeConnectTip"_s);
  QFont tf = tip->font();
  tf.setPixelSize(12);
  tf.setWeight(QFont::Medium);
  tip->setFont(tf);
  tip->setFixedHeight(16);
  tip->setContentsMargins(8, 0, 0, 0);
  QPalette tp = tip->palette();
  tp.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
  tip->setPalette(tp);
  outer->addWidget(tip);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setBackgroundRole(QPalette::Base);
  scroll->viewport()->setAutoFillBackground(true);
  auto* body = new QWidget();
  body->setBackgroundRole(QPalette::Base);
  body->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(body);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  column->setSpacing(0);

  _id = new QLabel(body);
  _id->setObjectName(u"searchFastCodeId"_s);
  QFont idf = _id->font();
  idf.setPixelSize(32);
  _id->setFont(idf);
  _id->setAlignment(Qt::AlignCenter);
  // A style sheet, so the theme's palette of the window does not repaint the ID in the text colour.
  _id->setStyleSheet(u"color: #3773F5;"_s);
  column->addWidget(_id, 0, Qt::AlignHCenter);
  column->addSpacing(16);

  PexaInput::Options code;
  code.placeholder = texts.searchCheckCodePlaceHolder();
  code.isPassword = true;
  code.canShowPassword = true;
  code.maxLength = kCodeMaxLength;
  code.inputFormatters = InputFormat::getFormatterByType(InputType::onlyPwd);
  code.width = kCodeWidth;
  code.size = InputSize::largest;
  code.onChanged = [this](const QString& text) { _typedCode = text; };
  code.onFocus = [] {
    if (SearchPageServices::hooks().changeInputMethod) SearchPageServices::hooks().changeInputMethod(true);
  };
  code.onBlur = [] {
    if (SearchPageServices::hooks().changeInputMethod) SearchPageServices::hooks().changeInputMethod(false);
  };
  _code = new PexaInput(std::move(code), body);
  _code->setObjectName(u"searchCheckCodeField"_s);
  _code->setFixedWidth(kCodeWidth);
  column->addWidget(_code, 0, Qt::AlignHCenter);
  column->addSpacing(50);

  _desktop = new QPushButton(texts.remoteDesktop(), body);
  _desktop->setObjectName(u"remoteDesktop"_s);
  _desktop->setFixedSize(kCodeWidth, kButtonHeight);
  _desktop->setCursor(Qt::PointingHandCursor);
  _desktop->setStyleSheet(u"QPushButton{background:#3773F5;color:white;border:none;border-radius:6px;}"
                          "QPushButton:focus{border:2px solid #1F4FBF;}"_s);
  connect(_desktop, &QPushButton::clicked, this, [this] {
    QCoro::Task<> opening = _openPluginConnectPageDesktop();
    Q_UNUSED(opening);
  });
  column->addWidget(_desktop, 0, Qt::AlignHCenter);
  column->addSpacing(16);

  _file = new QPushButton(texts.remoteFile(), body);
  _file->setObjectName(u"remoteFile"_s);
  _file->setFlat(true);
  _file->setCursor(Qt::PointingHandCursor);
  _file->setStyleSheet(u"QPushButton{color:#7C7D80;border:none;background:transparent;}"_s);
  connect(_file, &QPushButton::clicked, this, [this] {
    QCoro::Task<> opening = _openPluginConnectPageFile();
    Q_UNUSED(opening);
  });
  column->addWidget(_file, 0, Qt::AlignHCenter);
  column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  refresh();
  connect(&_provider, &SearchProvider::changed, this, &DeviceSearchConnectWidget::refresh);
  _keys = HardwareKeyboard::instance().addHandler([this](const KeyReleaseEvent& e) { onKey(e); });
  QTimer::singleShot(0, this, [this] {
    SearchJumpSlot::registerOwner(_provider, this, [self = QPointer<DeviceSearchConnectWidget>(this)] {
      if (self) self->jumpToFsTab();
    });
  });
}

DeviceSearchConnectWidget::~DeviceSearchConnectWidget() {
  *_alive = false;
  _keys.reset();
  SearchJumpSlot::removeOwner(_provider, this);
}

void DeviceSearchConnectWidget::refresh() {
  _inputFastCode = _provider.searchText();
  _knownHost = _provider.getHostByFsCode(_inputFastCode);
  const auto& s = SearchPageServices::hooks();
  const QString own = s.ownFastcode ? digitsOf(s.ownFastcode()) : QString();
  _isSelf = !own.isEmpty() && own == digitsOf(_inputFastCode);
  _showFile = _provider.needShowRemoteFile(_inputFastCode);
  _id->setText(FastCodeUtils::getShowFastCode(_inputFastCode));
  _file->setVisible(_showFile);
  if (!_showFile && _file->hasFocus()) _desktop->setFocus();
}

void DeviceSearchConnectWidget::jumpToFsTab() {
  if (_provider.searchText() != _inputFastCode) refresh();
}

bool DeviceSearchConnectWidget::controlHasFocus() const {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return false;
  return focused == _desktop || focused == _file || _code->isAncestorOf(focused) || focused == _code;
}

void DeviceSearchConnectWidget::onKey(const KeyReleaseEvent& event) {
  if (!isVisible()) return;
  if (event.qtKey == Qt::Key_Return || event.qtKey == Qt::Key_Enter) {
    if (controlHasFocus()) return;
    QTimer::singleShot(0, this, [this] {
      QCoro::Task<> opening = _openPluginConnectPageDesktop();
      Q_UNUSED(opening);
    });
    return;
  }
  if (event.qtKey != Qt::Key_Tab) return;
  const bool control = controlHasFocus();
  if (!control && _provider.fastcodeTabFocus()) {
    if (QWidget* editor = _code->editor()) editor->setFocus(Qt::TabFocusReason);
  }
  if (QApplication::focusWidget() == _file) _provider.setFastcodeTabFocus(false);
  if (!control && !_provider.fastcodeTabFocus()) VNEventBus::publish(SearchEvent(true));
}

QCoro::Task<> DeviceSearchConnectWidget::_openPluginConnectPageDesktop() {
  std::shared_ptr<bool> alive = _alive;
  auto& s = SearchPageServices::hooks();
  const QString id = _inputFastCode;
  const QString code = _typedCode;
  SearchProvider* provider = &_provider;
  QPointer<QWidget> context = window();
  s.track(u"顶部搜索"_s, u"识别码搜索结果_远程桌面"_s, code.isEmpty() ? u"无验证码"_s : u"有验证码"_s);
  if (_isSelf) {
    s.showConnectSelfAlert(context);
    co_return;
  }
  if (_knownHost && !s.checkPlatforms(_knownHost->expressPlatform())) co_return;
  if (!s.checkPlugin(PluginType::desktop)) co_return;
  if (!co_await s.checkMobileNetwork(context)) co_return;
  if (!*alive) co_return;
  if (!co_await s.singlePointCheck(context)) co_return;
  co_await provider->writeSearchToFile();
  co_await s.saveInputCheckCode(code);
  s.openSession(VNHost::fromRecentFastCodeJson(id, QCborMap()), PluginType::desktop, code);
}

QCoro::Task<> DeviceSearchConnectWidget::_openPluginConnectPageFile() {
  std::shared_ptr<bool> alive = _alive;
  auto& s = SearchPageServices::hooks();
  const QString id = _inputFastCode;
  const QString code = _typedCode;
  QPointer<QWidget> context = window();
  s.track(u"顶部搜索"_s, u"识别码搜索结果_远程文件"_s, code.isEmpty() ? u"无验证码"_s : u"有验证码"_s);
  if (_isSelf) {
    s.showConnectSelfAlert(context);
    co_return;
  }
  if (_knownHost && !s.checkPlatforms(_knownHost->expressPlatform())) co_return;
  if (!s.checkPlugin(PluginType::file)) co_return;
  if (!co_await s.checkMobileNetwork(context)) co_return;
  if (!*alive) co_return;
  // The account's rule on which computers may control holds for files as for the desktop.
  if (!co_await s.singlePointCheck(context)) co_return;
  s.openSession(VNHost::fromRecentFastCodeJson(id, QCborMap()), PluginType::file, code);
}
