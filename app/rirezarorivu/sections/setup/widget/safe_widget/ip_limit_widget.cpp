#include "ip_limit_widget.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "checkbox/radio_group.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "safe_access_support.h"
#include "safe_pieces_services.h"
#include "setup_cells.h"
#include "setup_input.h"
#include "text/pexa_link.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

// Tells the view model the settings keys it watches; the settings model holds it weakly.
class IpLimitRelay final : public IVNRcConfigListener {
 public:
  explicit IpLimitRelay(QPointer<IpLimitViewModel> owner) : _owner(std::move(owner)) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (_owner && (key == K::all || key == K::ipLimit || key == K::ipFilterEnable)) Q_EMIT _owner->changed();
  }

 private:
  QPointer<IpLimitViewModel> _owner;
};

class IpTexts final : public IpLimitTexts {
 public:
  explicit IpTexts(const AppLocalizations& texts) : _texts(texts) {}
  QString blacklist() const override { return _texts.blacklist(); }
  QString whitelist() const override { return _texts.whitelist(); }

 private:
  const AppLocalizations& _texts;
};

using vn::safe_access::toast;
using vn::safe_access::track;

}  // namespace

namespace vn::safe_access {

void track(const QString& action, const QString& value) { trackPage(u"设置_安全"_s, action, value); }

void trackPage(const QString& page, const QString& action, const QString& value) {
  SafePiecesServices& services = SafePiecesServices::current();
  if (services.track) services.track(page, action, value);
}

void toast(const QString& message) {
  SafePiecesServices& services = SafePiecesServices::current();
  if (services.toast) services.toast(message);
}

void toastInCentre(const QString& message) {
  SafePiecesServices& services = SafePiecesServices::current();
  if (services.toastInCentre) {
    services.toastInCentre(message);
  } else if (services.toast) {
    services.toast(message);
  }
}

QWidget* addSlot(QWidget* link, int height) {
  auto* slot = new QWidget;
  slot->setFixedHeight(height);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(link, 0, Qt::AlignVCenter);
  return slot;
}

void ListBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(vn::kit::theme(this).grey3, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace vn::safe_access

// --- IpLimitViewModel

IpLimitViewModel::IpLimitViewModel(QObject* parent) : QObject(parent) {
  _listener = std::make_shared<IpLimitRelay>(QPointer<IpLimitViewModel>(this));
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->addListener(_listener);
}

IpLimitViewModel::~IpLimitViewModel() {
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->removeListener(_listener.get());
}

QList<IpLimitTypeModel> IpLimitViewModel::ipLimitTypeList() { return IpLimitTypeModel::options(); }

bool IpLimitViewModel::isIpAddress(const QString& text) {
  static const QRegularExpression pattern(
      uR"(^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$|^([0-9a-fA-F]{1,4}:){7}([0-9a-fA-F]{1,4})$)"_s);
  return pattern.match(text).hasMatch();
}

IpLimitViewModel::AddCheck IpLimitViewModel::checkAddress(const QString& text, const QStringList& listed) {
  if (text.isEmpty()) return AddCheck::empty;
  if (listed.contains(text)) return AddCheck::exists;
  return isIpAddress(text) ? AddCheck::ok : AddCheck::invalid;
}

bool IpLimitViewModel::ipFilterEnable() const {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(K::ipFilterEnable).value_or(false);
}

ConfigIpLimitModel IpLimitViewModel::ipLimit() const {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config ? config->ipLimit() : ConfigIpLimitModel{};
}

void IpLimitViewModel::updateIpLimitEnable(bool enabled) { VNRcConfigRpc::share().setEnableIPFilter(enabled); }

void IpLimitViewModel::updateIpLimit(ConfigIpLimitType type) { VNRcConfigRpc::share().setIpLimit(type); }

void IpLimitViewModel::addIp(const QString& address) {
  const ConfigIpLimitModel current = ipLimit();
  QStringList list = current.ipList;
  list.append(address);
  VNRcConfigRpc::share().setIpLimit(current.type, list);
}

void IpLimitViewModel::deleteIp(const QString& address) {
  const ConfigIpLimitModel current = ipLimit();
  QStringList list = current.ipList;
  list.removeAll(address);
  VNRcConfigRpc::share().setIpLimit(current.type, list);
}

// --- IpLimitWidget

IpLimitWidget::IpLimitWidget(QWidget* parent) : QWidget(parent), _inputState(std::make_unique<SetupInputState>()) {
  setObjectName(u"ipLimitWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  // One view model for the life of the page's block.
  _viewModel = new IpLimitViewModel(this);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);

  _body = new QWidget(this);
  _body->setObjectName(u"ipLimitBody"_s);
  auto* body = new QVBoxLayout(_body);
  body->setContentsMargins(20, 8, 0, 0);
  body->setSpacing(8);
  _typeSlot = new QVBoxLayout;
  _typeSlot->setContentsMargins(0, 0, 0, 0);
  body->addLayout(_typeSlot);

  auto* editor = new QHBoxLayout;
  editor->setContentsMargins(0, 0, 0, 0);
  editor->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(8);
  SetupInput::Options input;
  input.hintText = texts.inputIp();
  input.width = 360;
  input.maxLength = IpLimitViewModel::kMaxLength;
  input.state = _inputState.get();
  input.onChanged = [this](const QString& text) { _typed = text; };
  _input = new SetupInput(std::move(input), _body);
  _input->setObjectName(u"ipLimitInput"_s);
  left->addWidget(_input);
  _listBox = new vn::safe_access::ListBox(_body);
  _listBox->setObjectName(u"ipLimitList"_s);
  _listBox->setMaximumWidth(362);
  _listBox->setMinimumSize(362, 160);
  _listLayout = new QVBoxLayout(_listBox);
  _listLayout->setContentsMargins(12, 4, 4, 4);
  _listLayout->setSpacing(0);
  _listLayout->addStretch(1);
  left->addWidget(_listBox);
  editor->addLayout(left);
  PexaLink::Options link;
  link.title = texts.add();
  link.onTap = [this] { add(); };
  auto* addLink = new PexaLink(std::move(link), _body);
  addLink->setObjectName(u"ipLimitAdd"_s);
  _add = addLink;
  editor->addWidget(vn::safe_access::addSlot(addLink, _input->sizeHint().height()), 0, Qt::AlignTop);
  editor->addStretch(1);
  body->addLayout(editor);

  rebuildBox();
  _layout->addWidget(_body);
  // Height the page gives beyond the block's own stays below it.
  _layout->addStretch(1);
  refresh();
  connect(_viewModel, &IpLimitViewModel::changed, this, [this] { refresh(); });
  qApp->installEventFilter(this);
}

IpLimitWidget::~IpLimitWidget() { qApp->removeEventFilter(this); }

QList<QWidget*> IpLimitWidget::rows() const { return _rows; }

void IpLimitWidget::rebuildBox() {
  const AppLocalizations& texts = getLocalizations(this);
  SetpCheckboxItemWidget::Options options;
  options.value = _viewModel->ipFilterEnable();
  options.title = texts.remoteIpFilter();
  const QPointer<IpLimitWidget> self(this);
  options.onChanged = [self](bool current) {
    if (!self) return;
    self->_viewModel->updateIpLimitEnable(!current);
    // The value names the state before the click.
    track(u"本机访问限制_远程访问IP地址过滤"_s, current ? u"开启"_s : u"关闭"_s);
  };
  auto* made = new SetpCheckboxItemWidget(std::move(options), this);
  made->setObjectName(u"ipLimitBox"_s);
  if (_box != nullptr) {
    _layout->replaceWidget(_box, made);
    _box->hide();
    _box->deleteLater();
  } else {
    _layout->insertWidget(0, made);
  }
  _box = made;
}

void IpLimitWidget::rebuildTypes() {
  const AppLocalizations& texts = getLocalizations(this);
  const IpTexts labels(texts);
  RadioGroup::Options options;
  options.direction = Qt::Horizontal;
  for (const IpLimitTypeModel& model : IpLimitViewModel::ipLimitTypeList()) {
    RadioOption option;
    option.label = model.label(labels);
    option.value = model.value;
    option.margin = QMargins(0, 0, 24, 0);
    options.options.append(option);
  }
  options.initialValue = value(_viewModel->ipLimit().type);
  const QPointer<IpLimitWidget> self(this);
  options.onChanged = [self](const QString& chosen) {
    if (!self || chosen.isEmpty()) return;
    if (const std::optional<ConfigIpLimitType> type = findTypeByValue(chosen)) self->_viewModel->updateIpLimit(*type);
    track(u"本机访问限制_远程访问IP地址过滤_开启"_s, chosen == u"1"_s ? u"白名单"_s : u"黑名单"_s);
  };
  auto* made = new RadioGroup(std::move(options), _body);
  made->setObjectName(u"ipLimitTypes"_s);
  if (_types != nullptr) {
    _typeSlot->replaceWidget(_types, made);
    _types->hide();
    _types->deleteLater();
  } else {
    _typeSlot->addWidget(made);
  }
  _types = made;
}

void IpLimitWidget::rebuildList() {
  for (QWidget* row : std::as_const(_rows)) {
    row->hide();
    row->deleteLater();
  }
  _rows.clear();
  const QPointer<IpLimitWidget> self(this);
  int at = 0;
  for (const QString& address : _viewModel->ipLimit().ipList) {
    auto* row = new SetupListItemWidget(address, 32, [self, address] {
      if (self) self->_viewModel->deleteIp(address);
    }, _listBox);
    row->setObjectName(u"ipLimitRow"_s);
    _listLayout->insertWidget(at++, row);
    _rows.append(row);
  }
}

void IpLimitWidget::refresh() {
  rebuildBox();
  const bool on = _viewModel->ipFilterEnable();
  if (on) {
    const QString shown = _types != nullptr ? _types->groupValue() : QString();
    if (_types == nullptr || shown != value(_viewModel->ipLimit().type)) rebuildTypes();
    rebuildList();
  }
  _body->setVisible(on);
}

void IpLimitWidget::add() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString text = _typed;
  switch (IpLimitViewModel::checkAddress(text, _viewModel->ipLimit().ipList)) {
    case IpLimitViewModel::AddCheck::empty:
      toast(texts.placeInputIp());
      return;
    case IpLimitViewModel::AddCheck::exists:
      toast(texts.ipExit());
      return;
    case IpLimitViewModel::AddCheck::ok:
      _viewModel->addIp(text);
      _inputState->setValue(QString());
      _typed.clear();
      return;
    case IpLimitViewModel::AddCheck::invalid:
      toast(texts.ipFormatError());
      return;
  }
}

bool IpLimitWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // A key press passes the application's filters once for each widget it bubbles through; act
  // only on its first stop: the focused widget, or the window when nothing has the focus.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  QWidget* focused = QApplication::focusWidget();
  if (focused != nullptr ? widget != focused : !widget->isWindow()) return false;
  // A security page kept alive behind another destination or in another window does not answer
  // the user's Enter there.
  const bool onThisPage = isVisible() && widget->window() == window();
  if (onThisPage && _viewModel->ipFilterEnable()) add();
  // Never consumed: the focused control still gets its Enter.
  return false;
}
