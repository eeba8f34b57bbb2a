#include "qfl_network_dialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "global.h"
#include "host_utils.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_product_parts.h"
#include "pexa_router.h"
#include "qfl_network_state.h"
#include "qfl_network_view_model.h"
#include "router_dialog.h"
#include "switch/pexa_switch.h"
#include "theme_utils.h"
#include "toast/pexa_toast.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> qflNextTurn() {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(0);
  co_await qCoro(timer).waitForTimeout();
}

QflNetworkDialogServices qflDialogDefaults(QflNetworkDialogServices s) {
  if (s.viewModel == nullptr) s.viewModel = &QflNetworkViewModel::share();
  if (!s.track) {
    s.track = [](const QString& value) {
      TrackLog::Event event;
      event.clientPage = u"导航_设备"_s;
      event.action = u"设备列表_蓟羽组网"_s;
      event.value = value;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  if (!s.confirmClose) s.confirmClose = &QflNetworkCloseConfirmDialog::show;
  if (!s.confirmEnableLocal) s.confirmEnableLocal = &QflNetworkEnableLocalConfirmDialog::show;
  if (!s.selfClientHost) s.selfClientHost = [] { return VNHostMgr::share().selfClientHost(); };
  if (!s.openHostPluginsDetail) {
    s.openHostPluginsDetail = [](QWidget* root, std::shared_ptr<VNHost> host) {
      return HostUtils::openHostPluginsDetail(QPointer<QWidget>(root), std::move(host));
    };
  }
  if (!s.openDialog) s.openDialog = [](QWidget* root, std::shared_ptr<VNHost> host) { return QflNetworkDialog::show(root, std::move(host)); };
  if (!s.rootContext) s.rootContext = [] { return Global::appContextOrNull(); };
  if (!s.close) s.close = [](QWidget* dialog) { PexaRouter::pop(dialog); };
  if (!s.toast) {
    s.toast = [](QWidget* context, const QString& text) {
      PexaToastOptions options;
      options.position = ToastPosition::center;
      PexaToast::showToast(context, text, options);
    };
  }
  return s;
}

QString qflTitle(const QString& label) { return l10n().qflNetwork() + u"（"_s + label + u"）"_s; }

}  // namespace

QflNetworkOperatingTip::QflNetworkOperatingTip(const QString& text, QWidget* parent) : QWidget(parent) {
  setObjectName(u"QflNetworkOperatingTip"_s);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(u"#QflNetworkOperatingTip { background: rgba(29, 33, 41, 0.85); border-radius: 8px; }"_s);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 10, 18, 10);
  layout->setSpacing(10);
  layout->addWidget(new pexa_parts::Spinner(18, this));
  _text = new QLabel(text, this);
  _text->setStyleSheet(u"color: white; font-size: 13px;"_s);
  layout->addWidget(_text);
}

QString QflNetworkOperatingTip::text() const { return _text->text(); }

QCoro::Task<bool> QflNetworkCloseConfirmDialog::show(const QWidget* context) {
  const AppLocalizations& t = l10n();
  pexa_parts::AlertAsk ask;
  ask.title = t.closeQflNetwork();
  ask.cancelText = t.cancel();
  ask.sureText = t.confirmCloseQflNetwork();
  ask.showCloseButton = false;
  ask.barrierDismissible = true;
  ask.darkBarrier = false;
  ask.body = [](QWidget* parent) -> QWidget* {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(l10n().closeQflNetworkHint(), box);
    hint->setObjectName(u"closeQflNetworkHint"_s);
    hint->setStyleSheet(u"color: #1D2129; font-size: 14px;"_s);
    auto* ipHint = new QLabel(l10n().closeQflNetworkIpHint(), box);
    ipHint->setObjectName(u"closeQflNetworkIpHint"_s);
    ipHint->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(pexa_parts::alertColor().name()));
    column->addWidget(hint);
    column->addWidget(ipHint);
    return box;
  };
  const std::optional<bool> answer = co_await pexa_parts::askAlert(context, std::move(ask));
  co_return answer.value_or(false);
}

QWidget* QflNetworkEnableLocalConfirmDialog::body(QString ip, QWidget* parent) {
  const AppLocalizations& t = l10n();
  const QString shown = ip.isEmpty() ? u"--"_s : ip;
  auto* box = new QWidget(parent);
  box->setObjectName(u"QflNetworkEnableLocalConfirmBody"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  auto* enabled = new QLabel(t.qflNetworkSmartEnabled(), box);
  enabled->setStyleSheet(u"color: #1D2129; font-size: 14px;"_s);
  row->addWidget(enabled);
  auto* ipText = new QLabel(t.networkIpLabel() + shown, box);
  ipText->setObjectName(u"enableLocalIp"_s);
  ipText->setStyleSheet(u"color: #4E5969; font-size: 14px;"_s);
  row->addWidget(ipText);
  if (shown != u"--"_s) {
    auto* copy = new pexa_parts::Glyph(pexa_parts::Glyph::Kind::copy, 18, u"enableLocalCopy"_s, box);
    copy->onTap = [box, shown] { pexa_parts::copyWithToast(box, shown); };
    row->addWidget(copy);
  }
  row->addStretch(1);
  column->addLayout(row);
  auto* question = new QLabel(t.qflNetworkContinueEnableLocal(), box);
  question->setWordWrap(true);
  question->setStyleSheet(u"color: #1D2129; font-size: 14px;"_s);
  column->addWidget(question);
  return box;
}

QCoro::Task<bool> QflNetworkEnableLocalConfirmDialog::show(const QWidget* context, QString hostName, QString ip) {
  const AppLocalizations& t = l10n();
  pexa_parts::AlertAsk ask;
  ask.title = qflTitle(hostName);
  ask.cancelText = t.qflNetworkNotEnableNow();
  ask.sureText = t.toOpen();
  ask.body = [ip](QWidget* parent) { return body(ip, parent); };
  const std::optional<bool> answer = co_await pexa_parts::askAlert(context, std::move(ask));
  co_return answer.value_or(false);
}

QflNetworkDialog::QflNetworkDialog(std::shared_ptr<VNHost> host, QflNetworkDialogServices services, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _services(qflDialogDefaults(std::move(services))) {
  setObjectName(u"QflNetworkDialog"_s);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(u"#QflNetworkDialog { background: white; border-radius: 8px; }"_s);
  setFixedWidth(kWidth);
  const AppLocalizations& t = l10n();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 20);
  column->setSpacing(12);

  auto* header = new QHBoxLayout();
  PexaSmartTooltipText::Options title;
  title.text = titleText();
  vn::kit::KitTextLook look;
  look.size = 16;
  look.weight = QFont::Bold;
  // The dialog keeps its light card in either look.
  look.color = QColor::fromRgb(0x1D, 0x21, 0x29);
  title.style = look;
  _title = new PexaSmartTooltipText(std::move(title), this);
  _title->setObjectName(u"qflNetworkTitle"_s);
  header->addWidget(_title, 1);
  _closeButton = new pexa_parts::Glyph(pexa_parts::Glyph::Kind::close, 22, u"qflNetworkClose"_s, this);
  _closeButton->onTap = [this] { closeByIcon(); };
  header->addWidget(_closeButton);
  column->addLayout(header);

  _warning = new QWidget(this);
  _warning->setObjectName(u"qflNetworkInfoWarning"_s);
  auto* warningLayout = new QHBoxLayout(_warning);
  warningLayout->setContentsMargins(0, 0, 0, 0);
  warningLayout->setSpacing(6);
  warningLayout->addWidget(new pexa_parts::Glyph(pexa_parts::Glyph::Kind::warning, 14, u"qflNetworkWarnIcon"_s, _warning),
                           0, Qt::AlignTop);
  auto* warningText = new QLabel(t.qflNetworkInfoMaybeWrong(), _warning);
  warningText->setWordWrap(true);
  warningText->setStyleSheet(u"color: %1; font-size: 13px;"_s.arg(pexa_parts::alertColor().name()));
  warningLayout->addWidget(warningText, 1);
  column->addWidget(_warning);

  _body = new QWidget(this);
  _body->setObjectName(u"qflNetworkBody"_s);
  _body->setAttribute(Qt::WA_StyledBackground);
  _body->setStyleSheet(u"#qflNetworkBody { background: #F7F8FA; border-radius: 6px; }"_s);
  auto* bodyLayout = new QVBoxLayout(_body);
  bodyLayout->setContentsMargins(14, 12, 14, 12);
  bodyLayout->setSpacing(10);
  _switchRow = new QWidget(_body);
  auto* switchLayout = new QHBoxLayout(_switchRow);
  switchLayout->setContentsMargins(0, 0, 0, 0);
  auto* switchText = new QLabel(t.enableSmartNetwork(), _switchRow);
  switchText->setStyleSheet(u"color: #1D2129; font-size: 14px;"_s);
  switchLayout->addWidget(switchText);
  switchLayout->addStretch(1);
  bodyLayout->addWidget(_switchRow);
  _ipRow = new QWidget(_body);
  _ipRow->setObjectName(u"qflNetworkIpRow"_s);
  auto* ipLayout = new QHBoxLayout(_ipRow);
  ipLayout->setContentsMargins(0, 0, 0, 0);
  ipLayout->setSpacing(4);
  auto* ipLabel = new QLabel(t.networkIpLabel(), _ipRow);
  ipLabel->setStyleSheet(u"color: #1D2129; font-size: 14px;"_s);
  ipLayout->addWidget(ipLabel);
  _ip = new QLabel(_ipRow);
  _ip->setObjectName(u"qflNetworkIp"_s);
  _ip->setStyleSheet(u"color: #86909C; font-size: 14px;"_s);
  ipLayout->addWidget(_ip);
  _copy = new pexa_parts::Glyph(pexa_parts::Glyph::Kind::copy, 18, u"qflNetworkCopy"_s, _ipRow);
  _copy->onTap = [this] {
    if (!busy()) _onCopyIp();
  };
  ipLayout->addWidget(_copy);
  ipLayout->addStretch(1);
  bodyLayout->addWidget(_ipRow);
  column->addWidget(_body);

  _overlay = new QWidget(this);
  _overlay->setObjectName(u"qflNetworkOverlay"_s);
  _overlay->setAttribute(Qt::WA_StyledBackground);
  _overlay->setStyleSheet(ThemeUtils::isDarkMode(this) ? u"#qflNetworkOverlay { background: rgba(0, 0, 0, 0.45); }"_s
                                                       : u"#qflNetworkOverlay { background: rgba(255, 255, 255, 0.6); }"_s);
  auto* overlayLayout = new QVBoxLayout(_overlay);
  _tip = new QflNetworkOperatingTip(t.qflNetworkEnabling(), _overlay);
  overlayLayout->addWidget(_tip, 0, Qt::AlignCenter);
  _overlay->hide();

  const QString id = remoteId();
  connect(_services.viewModel->listenableOf(id), &QflNetworkDeviceNotifier::changed, this, [this] { rebuild(); });
  rebuild();
  QTimer::singleShot(0, this, [this, id] {
    [[maybe_unused]] QCoro::Task<> syncing = _services.viewModel->syncFromRemote(id, isThisPc());
  });
}

QflNetworkDialog::~QflNetworkDialog() { _closed = true; }

QString QflNetworkDialog::remoteId() const { return _host ? _host->remoteId() : QString(); }
bool QflNetworkDialog::isThisPc() const { return _host && _host->isSelfClient(); }

QString QflNetworkDialog::displayIp() const {
  const QString ip = _services.viewModel->networkIp(remoteId());
  return ip.isEmpty() ? u"--"_s : ip;
}

bool QflNetworkDialog::enabled() const { return _services.viewModel->isEnabled(remoteId()); }
bool QflNetworkDialog::infoUnreliable() const { return enabled() && _services.viewModel->isInfoUnreliable(remoteId()); }

QString QflNetworkDialog::titleText() const {
  return qflTitle(isThisPc() ? l10n().localHost() : (_host ? _host->name() : QString()));
}

void QflNetworkDialog::rebuild() {
  _closeButton->setVisible(!busy());
  _warning->setVisible(infoUnreliable());
  if (_switch != nullptr) {
    _switch->hide();
    _switch->deleteLater();
  }
  PexaSwitch::Options options;
  options.enabled = enabled();
  options.sizeType = PexaSwitchSizeType::small;
  options.canToggle = !busy();
  if (!busy()) options.onChanged = [this](bool value) { [[maybe_unused]] QCoro::Task<> changing = _onEnabledChanged(value); };
  _switch = new PexaSwitch(std::move(options), _switchRow);
  _switch->setObjectName(u"qflNetworkSwitch"_s);
  static_cast<QHBoxLayout*>(_switchRow->layout())->addWidget(_switch);
  _switch->show();
  _ipRow->setVisible(enabled());
  _ip->setText(displayIp());
  _copy->setCursor(busy() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  if (_pending) {
    const AppLocalizations& t = l10n();
    _tip->deleteLater();
    _tip = new QflNetworkOperatingTip(*_pending ? t.qflNetworkEnabling() : t.qflNetworkClosing(), _overlay);
    static_cast<QVBoxLayout*>(_overlay->layout())->addWidget(_tip, 0, Qt::AlignCenter);
    _overlay->setGeometry(rect());
    _overlay->show();
    _overlay->raise();
  } else {
    _overlay->hide();
  }
  adjustSize();
}

void QflNetworkDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _overlay->setGeometry(rect());
}

void QflNetworkDialog::closeByIcon() {
  if (busy() || _closed) return;
  _closed = true;
  _services.close(this);
}

void QflNetworkDialog::_onCopyIp() {
  const QString ip = displayIp();
  if (ip == u"--"_s) return;
  _services.track(u"复制ip"_s);
  pexa_parts::copyWithToast(nullptr, ip);
  _services.toast(this, l10n().copied());
}

QCoro::Task<> QflNetworkDialog::_onEnabledChanged(bool value) {
  if (busy() || _services.viewModel->isRequesting(remoteId())) co_return;
  if (value) {
    _services.track(u"开启"_s);
    co_await _runSetEnabled(true);
    co_return;
  }
  QPointer<QflNetworkDialog> self(this);
  const bool confirmed = co_await _services.confirmClose(this);
  if (!confirmed || !self || _closed) {
    if (self) rebuild();
    co_return;
  }
  _services.track(u"关闭"_s);
  co_await _runSetEnabled(false);
}

QCoro::Task<> QflNetworkDialog::_runSetEnabled(bool target) {
  QPointer<QflNetworkDialog> self(this);
  _pending = target;
  rebuild();
  // Two frames, so that the overlay is painted before the call.
  co_await qflNextTurn();
  co_await qflNextTurn();
  if (!self || _closed) {
    if (self) _pending.reset();
    co_return;
  }
  QflNetworkViewModel* model = _services.viewModel;
  const QString id = remoteId();
  const bool thisPc = isThisPc();
  QflNetworkRpcResult result;
  try {
    result = co_await model->setEnabled(id, target, thisPc);
  } catch (...) {
    if (self) {
      _pending.reset();
      rebuild();
    }
    throw;
  }
  if (!self) co_return;
  _pending.reset();
  rebuild();
  if (_closed) co_return;
  if (result.success && target && !thisPc) {
    co_await _maybePromptEnableLocal();
    co_return;
  }
  if (!result.success && !result.canceled) {
    _services.toast(this, result.errorMessage.isEmpty() ? l10n().fncMappingCommonErrorTips() : result.errorMessage);
  }
}

QCoro::Task<> QflNetworkDialog::_maybePromptEnableLocal() {
  const std::shared_ptr<VNHost> self = _services.selfClientHost();
  if (!self || _services.viewModel->isEnabled(self->remoteId())) co_return;
  QPointer<QflNetworkDialog> mounted(this);
  const QString name = _host ? _host->name() : QString();
  const QString ip = _services.viewModel->networkIp(remoteId());
  const bool confirmed = co_await _services.confirmEnableLocal(this, name, ip);
  if (!confirmed || !mounted || _closed) co_return;
  QflNetworkDialogServices services = _services;
  std::function<QCoro::Task<>(QWidget*)> action = [services, self](QWidget* root) -> QCoro::Task<> {
    // The frame keeps its own copies: the dialog is gone by the time this runs.
    const QflNetworkDialogServices kept = services;
    const std::shared_ptr<VNHost> local = self;
    const bool opened = co_await kept.openHostPluginsDetail(root, local);
    if (opened) co_await qflNextTurn();
    QWidget* again = kept.rootContext();
    if (again != nullptr) co_await kept.openDialog(again, local);
  };
  co_await _closeSelfAndRun(std::move(action));
}

QCoro::Task<> QflNetworkDialog::_closeSelfAndRun(std::function<QCoro::Task<>(QWidget* root)> action) {
  QflNetworkDialogServices services = _services;
  if (!_closed) {
    _closed = true;
    services.close(this);
    co_await qflNextTurn();
  }
  QWidget* root = services.rootContext();
  if (root != nullptr) co_await action(root);
}

QCoro::Task<> QflNetworkDialog::show(QWidget* context, std::shared_ptr<VNHost> host) {
  QflNetworkDialogServices services;
  co_await showWith(context, std::move(host), std::move(services));
}

QCoro::Task<> QflNetworkDialog::showWith(QWidget* context, std::shared_ptr<VNHost> host,
                                         QflNetworkDialogServices services) {
  RouterDialog::ModalDialogOptions options;
  options.builder = [host, services](QWidget* parent) -> QWidget* {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QflNetworkDialog(host, services, holder), 0, Qt::AlignCenter);
    return holder;
  };
  options.barrierDismissible = false;
  options.barrierColor = QColor(0, 0, 0, 138);
  const QWidget* where = context != nullptr ? context : Global::appContextOrNull();
  try {
    QCoro::Task<QVariant> shown = RouterDialog::showModalDialog(where, std::move(options));
    co_await std::move(shown);
  } catch (const std::exception& error) {
    VnLogger::error(u"[qfl_network_dialog] [show] "_s + QString::fromUtf8(error.what()));
  }
}
