#include "network_setup_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "exception_text.h"
#include "input/pexa_input.h"
#include "input_method_utils.h"
#include "kit/kit_router.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "network_proxy_store.h"
#include "notice/loading_widget.h"
#include "pexa_theme_extension.h"
#include "shell_helper.h"
#include "switch/pexa_switch.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLabelWidth = 80;
constexpr int kInputWidth = 360;
constexpr int kContentWidth = 450;

QString normalisedEntry(const QString& entry) {
  if (entry.isEmpty()) return entry;
  QString part = entry.section(u';', 0, 0);
  const qsizetype equals = part.lastIndexOf(u'=');
  if (equals >= 0) part = part.mid(equals + 1);
  return part;
}

// The red round mark of the failure toast.
class ErrorMark final : public QWidget {
 public:
  explicit ErrorMark(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFFF53F3F));
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = QRectF(rect()).adjusted(6, 6, -6, -6);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
};

}  // namespace

NetworkSetupWidget::Services NetworkSetupWidget::Services::defaults() {
  Services services;
  services.systemProxy = [] { return ShellHelper::getIEProxyInfo(); };
  services.test = [](ProxyTester& tester, ProxyTestRequest request) { return tester.test(std::move(request)); };
  return services;
}

QString NetworkSetupWidget::systemProxyHost(const QString& entry) {
  const QString part = normalisedEntry(entry);
  return part.contains(u':') ? part.section(u':', 0, 0) : part;
}

QString NetworkSetupWidget::systemProxyPort(const QString& entry) {
  const QString part = normalisedEntry(entry);
  return part.contains(u':') ? part.section(u':', -1) : part;
}

bool NetworkSetupWidget::acceptsFieldText(const QString& text) {
  static const QRegularExpression allowed(uR"(^[A-Za-z0-9_!#$%^&*(),.?:{}|<>=+\\/;~\[\]\-@"`]*$)"_s);
  return allowed.match(text).hasMatch();
}

NetworkSetupWidget::NetworkSetupWidget(QWidget* parent, Services services)
    : QWidget(parent), _services(std::move(services)) {
  setObjectName(u"networkSetupWidget"_s);
  _tester = new ProxyTester(this);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* content = new QWidget(this);
  content->setMaximumWidth(kContentWidth);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  outer->addWidget(content);
  outer->addStretch(1);

  auto* header = new QWidget(content);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(texts.netWorkSetting_proxy(), header);
  title->setObjectName(u"networkProxyTitle"_s);
  QFont titleFont = title->font();
  titleFont.setPixelSize(16);
  titleFont.setWeight(QFont::Medium);
  title->setFont(titleFont);
  headerRow->addWidget(title);
  headerRow->addStretch(1);
  PexaSwitch::Options switchOptions;
  switchOptions.sizeType = PexaSwitchSizeType::small;
  switchOptions.onChanged = [this](bool on) { onSwitch(on); };
  _switch = new PexaSwitch(switchOptions, header);
  _switch->setObjectName(u"networkProxySwitch"_s);
  headerRow->addWidget(_switch);
  column->addWidget(header);

  _form = new QWidget(content);
  _form->setObjectName(u"networkProxyForm"_s);
  auto* rows = new QVBoxLayout(_form);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(16);

  _typeField = new QWidget(_form);
  _typeField->setObjectName(u"networkProxyTypeField"_s);
  _typeField->setFixedSize(kInputWidth, 32);
  _typeField->setAttribute(Qt::WA_StyledBackground);
  _typeField->setAttribute(Qt::WA_Hover);
  _typeField->installEventFilter(this);
  auto* typeRow = new QHBoxLayout(_typeField);
  typeRow->setContentsMargins(12, 0, 12, 0);
  _typeLabel = new QLabel(_typeField);
  _typeLabel->setObjectName(u"networkProxyTypeLabel"_s);
  typeRow->addWidget(_typeLabel);
  _startedBadge = new QLabel(texts.netWorkSetting_started(), _typeField);
  _startedBadge->setObjectName(u"networkProxyStarted"_s);
  QFont badgeFont = _startedBadge->font();
  badgeFont.setPixelSize(12);
  _startedBadge->setFont(badgeFont);
  _startedBadge->setContentsMargins(6, 1, 6, 1);
  typeRow->addWidget(_startedBadge);
  typeRow->addStretch(1);
  auto* arrow = new QLabel(u"\u25BE"_s, _typeField);
  typeRow->addWidget(arrow);
  rows->addWidget(formRow(texts.netWorkSetting_type(), _typeField));

  _address = makeInput(texts.netWorkSetting_host_hint(), false, false, 255);
  _address->setObjectName(u"networkProxyAddress"_s);
  _addressRow = formRow(texts.netWorkSetting_host(), _address);
  rows->addWidget(_addressRow);
  _port = makeInput(texts.netWorkSetting_port_hint(), false, true, 5);
  _port->setObjectName(u"networkProxyPort"_s);
  _portRow = formRow(texts.netWorkSetting_port(), _port);
  rows->addWidget(_portRow);
  _domain = makeInput(texts.netWorkSetting_domain_hint(), false, false, 255);
  _domain->setObjectName(u"networkProxyDomain"_s);
  _domainRow = formRow(texts.netWorkSetting_domain(), _domain);
  rows->addWidget(_domainRow);
  _userName = makeInput(texts.netWorkSetting_username_hint(), false, false, 64);
  _userName->setObjectName(u"networkProxyUserName"_s);
  rows->addWidget(formRow(texts.netWorkSetting_username(), _userName));
  _password = makeInput(texts.netWorkSetting_pwd_hint(), true, false, 64);
  _password->setObjectName(u"networkProxyPassword"_s);
  rows->addWidget(formRow(texts.netWorkSetting_pwd(), _password));

  auto* bottom = new QWidget(_form);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(0, 8, 0, 0);
  _autoTip = new QLabel(texts.netWorkSetting_auto_tip(), bottom);
  _autoTip->setObjectName(u"networkProxyAutoTip"_s);
  _autoTip->setWordWrap(true);
  bottomRow->addWidget(_autoTip, 1);
  PexaButton::Options buttonOptions;
  buttonOptions.height = 44;
  buttonOptions.text = texts.save();
  buttonOptions.onTap = [this] { onButton(); };
  _button = new PexaButton(buttonOptions, bottom);
  _button->setObjectName(u"networkProxyButton"_s);
  _button->setMinimumWidth(120);
  bottomRow->addStretch(0);
  bottomRow->addWidget(_button);
  rows->addWidget(bottom);
  column->addWidget(_form);

  _menu = new QMenu(this);
  _menu->setObjectName(u"networkProxyTypeMenu"_s);
  const std::pair<ProxyType, QString> kinds[] = {{ProxyType::autoDetect, texts.netWorkSetting_auto()},
                                                 {ProxyType::HTTP, u"HTTP"_s},
                                                 {ProxyType::SOCKS5, u"SOCKS5"_s}};
  for (const auto& [kind, label] : kinds) {
    QAction* action = _menu->addAction(label);
    action->setCheckable(true);
    action->setData(int(kind));
    connect(action, &QAction::triggered, this, [this, type = kind] { chooseType(type); });
  }

  refresh();
  QCoro::Task<> loading = load();
  QCoro::connect(std::move(loading), this, [] {});
}

NetworkSetupWidget::~NetworkSetupWidget() {
  // A test still running ends now and its result is dropped; its toast goes with the page.
  *_alive = false;
  if (_testing) BaseToast::dismiss();
  _tester->cancel();
}

PexaInput* NetworkSetupWidget::makeInput(const QString& hint, bool password, bool port, int maxLength) {
  PexaInput::Options options;
  options.placeholder = hint;
  options.isPassword = password;
  options.width = kInputWidth;
  options.maxLength = maxLength;
  options.enabledStyle = true;
  if (port) options.keyboardType = Qt::ImhDigitsOnly;
  options.onFocus = [] { InputMethodUtils::setEnglishInputMethod(); };
  options.onBlur = [] { InputMethodUtils::restoreInputMethod(); };
  auto* input = new PexaInput(options, _form);
  QPointer<PexaInput> guard(input);
  PexaInput::Options withFilter = options;
  withFilter.onChanged = [this, guard, port, maxLength](const QString& text) {
    if (!guard) return;
    QString kept = text;
    if (port) {
      kept.remove(QRegularExpression(u"[^0-9]"_s));
      kept.truncate(maxLength);
    } else if (!acceptsFieldText(text)) {
      kept.clear();
    }
    if (kept != text) {
      guard->setValue(kept);
      return;
    }
    refresh();
  };
  input->setOptions(withFilter);
  return input;
}

QWidget* NetworkSetupWidget::formRow(const QString& label, QWidget* control) {
  auto* row = new QWidget(_form);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* name = new QLabel(label, row);
  name->setFixedWidth(kLabelWidth);
  layout->addWidget(name);
  control->setParent(row);
  layout->addWidget(control, 1);
  return row;
}

bool NetworkSetupWidget::buttonEnabled() const {
  if (_testing) return false;
  if (_applied) return true;
  if (!_switchOn) return false;
  if (_type == ProxyType::autoDetect) return true;
  return !_address->text().trimmed().isEmpty() && !_port->text().trimmed().isEmpty();
}

void NetworkSetupWidget::refresh() {
  const AppLocalizations& texts = getLocalizations(this);
  const auto& theme = vn::kit::theme(this);
  PexaSwitch::Options switchOptions = _switch->options();
  switchOptions.enabled = _switchOn;
  switchOptions.canToggle = !_applied;
  _switch->setOptions(switchOptions);

  _form->setVisible(_switchOn);
  const bool locked = _applied || _testing;
  const QString labels[] = {texts.netWorkSetting_auto(), u"HTTP"_s, u"SOCKS5"_s};
  _typeLabel->setText(labels[int(_type)]);
  _startedBadge->setVisible(_applied);
  _startedBadge->setStyleSheet(u"color:#FFFFFF;background:%1;border-radius:4px;"_s.arg(theme.primary.name()));
  _typeLabel->setStyleSheet(u"color:%1;"_s.arg((locked ? theme.text3 : theme.text1).name()));
  _typeField->setCursor(locked ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  const bool hovered = !locked && _typeField->underMouse();
  _typeField->setStyleSheet(
      u"#networkProxyTypeField{border:1px solid %1;border-radius:6px;background:transparent;}"_s.arg(
          (hovered ? theme.primary : theme.border2).name()));
  const bool manual = _type != ProxyType::autoDetect;
  _addressRow->setVisible(manual);
  _portRow->setVisible(manual);
  _domainRow->setVisible(manual);
  for (PexaInput* input : {_address, _port, _domain, _userName, _password}) {
    if (input->options().enabled == !locked) continue;
    PexaInput::Options options = input->options();
    options.enabled = !locked;
    input->setOptions(options);
  }
  _autoTip->setVisible(!manual);
  PexaButton::Options buttonOptions = _button->options();
  buttonOptions.text = _testing   ? texts.netWorkSetting_saving()
                       : _applied ? texts.netWorkSetting_close()
                                  : texts.save();
  buttonOptions.disabled = !buttonEnabled();
  _button->setOptions(buttonOptions);
}

bool NetworkSetupWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _typeField) {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::Leave:
        refresh();
        break;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) openTypeMenu();
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NetworkSetupWidget::openTypeMenu() {
  if (_applied || _testing) return;
  for (QAction* action : _menu->actions()) action->setChecked(action->data().toInt() == int(_type));
  _menu->setFixedWidth(_typeField->width());
  _menu->setMaximumHeight(300);
  _menu->popup(_typeField->mapToGlobal(QPoint(0, _typeField->height() + 4)));
}

void NetworkSetupWidget::chooseType(ProxyType type) {
  if (_applied || _testing) return;
  _menu->hide();
  _type = type;
  if (type == ProxyType::autoDetect) {
    _userName->setValue(QString());
    _password->setValue(QString());
  }
  refresh();
}

void NetworkSetupWidget::onSwitch(bool on) {
  if (_applied) return;
  _switchOn = on;
  if (on) {
    QCoro::Task<> picking = pickUpSystemProxy();
    QCoro::connect(std::move(picking), this, [] {});
  }
  refresh();
}

void NetworkSetupWidget::onButton() {
  if (!buttonEnabled()) return;
  QCoro::Task<> running = _applied ? closeProxy() : save();
  QCoro::connect(std::move(running), this, [] {});
}

QCoro::Task<> NetworkSetupWidget::load() {
  const std::shared_ptr<bool> alive = _alive;
  QCoro::Task<> picking = pickUpSystemProxy();
  QCoro::connect(std::move(picking), this, [] {});
  NetworkProxyValues values;
  try {
    values = co_await NetworkProxyStore::load();
  } catch (...) {
    VnLogger::warning(u"[network_setup_widget] [load] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (!*alive) co_return;
  _type = ProxyType::autoDetect;
  if (values.open == u"1"_s) {
    _switchOn = true;
    _applied = true;
    if (values.autoProxy != u"1"_s) {
      if (values.type == u"1"_s) _type = ProxyType::HTTP;
      else if (values.type == u"2"_s) _type = ProxyType::SOCKS5;
    }
    _address->setValue(values.address);
    _port->setValue(values.port);
    _domain->setValue(values.domain);
    _userName->setValue(values.userName);
    _password->setValue(values.password);
  }
  _loaded = true;
  refresh();
}

QCoro::Task<> NetworkSetupWidget::pickUpSystemProxy() {
  const std::shared_ptr<bool> alive = _alive;
  QMap<QString, QString> info;
  try {
    if (_services.systemProxy) info = co_await _services.systemProxy();
  } catch (...) {
    VnLogger::warning(u"[network_setup_widget] [getSystemProxy] "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  if (!*alive) co_return;
  _systemInfo = info;
  const auto host = info.constFind(u"ip"_s);
  const auto port = info.constFind(u"port"_s);
  _systemHost = host == info.constEnd() ? std::nullopt : std::optional<QString>(systemProxyHost(*host));
  _systemPort = port == info.constEnd() ? std::nullopt : std::optional<QString>(systemProxyPort(*port));
}

QCoro::Task<> NetworkSetupWidget::save() {
  const std::shared_ptr<bool> alive = _alive;
  const AppLocalizations& texts = getLocalizations(this);
  QString host;
  QString portText;
  if (_type == ProxyType::autoDetect) {
    if (!_systemHost || _systemHost->isEmpty() || !_systemPort || _systemPort->isEmpty()) {
      PexaToastOptions toast;
      toast.position = ToastPosition::top;
      PexaToast::showToast(this, texts.netWorkSetting_no_param(), toast);
      co_return;
    }
    host = *_systemHost;
    portText = *_systemPort;
  } else {
    host = _address->text().trimmed();
    portText = _port->text().trimmed();
  }
  bool parsed = false;
  const int port = portText.toInt(&parsed);
  if (host.isEmpty() || !parsed) co_return;

  _testing = true;
  refresh();
  PexaCustomToastOptions testing;
  testing.isManualDissmiss = true;
  const QString testingText = texts.netWorkSetting_testing();
  PexaToast::showCustomToast(
      this,
      [testingText](QWidget* parent) -> QWidget* {
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* ring = new LoadingWidget(row);
        ring->setFixedSize(18, 18);
        layout->addWidget(ring);
        layout->addWidget(new QLabel(testingText, row), 1);
        return row;
      },
      ToastPosition::top, testing);

  ProxyTestRequest request;
  request.host = host;
  // Out of range ports (65536 and up) go to the test as 0, which no proxy listens on.
  request.port = port > 0 && port <= 65535 ? quint16(port) : 0;
  request.type = _type;
  request.userName = _userName->text();
  request.password = _password->text();
  request.domain = _domain->text();
  // The toast stays at least 500 ms, however fast the answer.
  auto atLeast = std::make_unique<QTimer>();
  atLeast->setSingleShot(true);
  atLeast->setTimerType(Qt::PreciseTimer);
  atLeast->start(500);
  bool ok = false;
  try {
    if (request.port != 0 && _services.test) ok = co_await _services.test(*_tester, request);
  } catch (...) {
    ok = false;
  }
  if (atLeast->isActive()) co_await qCoro(atLeast.get(), &QTimer::timeout);
  // The page closed meanwhile: its destructor took the toast down already.
  if (!*alive) co_return;
  _testing = false;
  BaseToast::dismiss();
  if (ok) {
    const bool autoDetect = _type == ProxyType::autoDetect;
    NetworkProxyValues values = NetworkProxyValues::applied(
        _type, autoDetect ? host : _address->text(), autoDetect ? portText : _port->text(), _domain->text(),
        _userName->text(), _password->text());
    QCoro::Task<bool> storing = NetworkProxyStore::store(std::move(values));
    const bool stored = co_await std::move(storing);
    if (!*alive) co_return;
    if (stored) {
      _applied = true;
      refresh();
      showChangeDialog();
    } else {
      refresh();
      showSaveFailed();
    }
  } else {
    refresh();
    PexaCustomToastOptions failed;
    failed.milliseconds = 1000;
    const QString failedText = texts.netWorkSetting_failed();
    PexaToast::showCustomToast(
        this,
        [failedText](QWidget* parent) -> QWidget* {
          auto* row = new QWidget(parent);
          row->setObjectName(u"networkProxyFailedToast"_s);
          auto* layout = new QHBoxLayout(row);
          layout->setContentsMargins(0, 0, 0, 0);
          layout->setSpacing(8);
          layout->addWidget(new ErrorMark(row));
          layout->addWidget(new QLabel(failedText, row), 1);
          return row;
        },
        ToastPosition::top, failed);
  }
  Q_EMIT settled();
}

QCoro::Task<> NetworkSetupWidget::closeProxy() {
  const std::shared_ptr<bool> alive = _alive;
  QCoro::Task<bool> storing = NetworkProxyStore::store(NetworkProxyValues::closed());
  const bool stored = co_await std::move(storing);
  if (!*alive) co_return;
  // Refused, the proxy stays on as the service has it; the form stays applied for a retry.
  if (!stored) {
    showSaveFailed();
    Q_EMIT settled();
    co_return;
  }
  _applied = false;
  _switchOn = false;
  refresh();
  showChangeDialog();
  Q_EMIT settled();
}

void NetworkSetupWidget::showSaveFailed() {
  PexaToastOptions toast;
  toast.position = ToastPosition::top;
  PexaToast::showToast(this, getLocalizations(this).saveFailed(), toast);
}

void NetworkSetupWidget::showChangeDialog() {
  vn::kit::KitRouter::DialogOptions route;
  route.name = u"/networkSettingChanged"_s;
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [](QWidget* where) -> QWidget* {
        const AppLocalizations& texts = getLocalizations(where);
        const QPointer<QWidget> self(where);
        PexaAlertDialog::Options options;
        options.context = where;
        options.title = texts.netWorkSetting();
        options.content = texts.netWorkSetting_desc();
        options.sureText = texts.allRight();
        options.showCancelBtn = false;
        options.sureCallback = [self] {
          if (self) vn::kit::popKitRoute(self, QVariant());
        };
        options.closeCallback = options.sureCallback;
        return new PexaAlertDialog(options);
      },
      this, route);
  QCoro::connect(std::move(dialog), this, [](const QVariant&) {});
}
