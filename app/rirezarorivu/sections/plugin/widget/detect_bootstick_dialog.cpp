#include "detect_bootstick_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "host_manager_vm.h"
#include "host_widget_parts_p.h"
#include "i_vn_rpc_listeners.h"
#include "icon/glyph_icon.h"
#include "install_settings.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "pexa_safe_convert.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "rpc_client_msg_id_type.h"
#include "rpcclient_events.h"
#include "time_source.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kWarningGlyph = 59172;
constexpr int kBoundStatus = 5;
}  // namespace

DetectBootStickViewModel::DetectBootStickViewModel(QObject* parent) : QObject(parent) {}
DetectBootStickViewModel::~DetectBootStickViewModel() = default;

void DetectBootStickViewModel::setProgress(int progress) {
  _progress = progress;
  Q_EMIT changed();
}

void DetectBootStickViewModel::updateProgressBootStick(bool isBound) {
  _progress = 100;
  _isBound = isBound;
  Q_EMIT changed();
}

DetectBootStickWidget::Hooks& DetectBootStickWidget::hooks() {
  static Hooks instance;
  return instance;
}

DetectBootStickWidget::DetectBootStickWidget(DetectBootStickViewModel& model, QWidget* parent)
    : QWidget(parent), _model(model) {
  setObjectName(u"DetectBootStickWidget"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* first = new QHBoxLayout;
  first->setSpacing(6);
  _warning = new GlyphIcon({.icon = PexaIconData(kWarningGlyph), .size = 16,
                            .color = QColor::fromRgba(0xFFFF7D00)},
                           this);
  _warning->setObjectName(u"detectStickWarning"_s);
  first->addWidget(_warning);
  _first = host_widget_parts::textLabel(u"detectStickFirstLine"_s, {}, 14, this);
  first->addWidget(_first, 1);
  column->addLayout(first);
  _second = host_widget_parts::textLabel(u"detectStickSecondLine"_s, {}, 12, this);
  column->addWidget(_second);
  connect(&_model, &DetectBootStickViewModel::changed, this, &DetectBootStickWidget::refresh);
  refresh();
}

DetectBootStickWidget::~DetectBootStickWidget() = default;

bool DetectBootStickWidget::showsWarning() const { return !_warning->isHidden(); }

void DetectBootStickWidget::refresh() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool notFound = _model.isEnded() && !_model.isBound();
  if (!_model.isEnded()) {
    _first->setText(texts.detectingStick() + u"（"_s + QString::number(_model.progress()) + u"%）"_s);
  } else if (_model.isBound()) {
    _first->setText(texts.stickBound());
  } else {
    _first->setText(texts.noStickDetected());
  }
  _warning->setVisible(notFound);
  _second->setText(notFound ? texts.buyStickToPowerOn() : QString());
  QPalette palette = _second->palette();
  palette.setColor(QPalette::WindowText, host_widget_parts::themeOf(this).text2);
  _second->setPalette(palette);
  QPalette main = _first->palette();
  main.setColor(QPalette::WindowText, host_widget_parts::themeOf(this).text1);
  _first->setPalette(main);
}

QString DetectBootStickWidget::shopAddress() {
  return vn::platform::installSetting(u"host_detail"_s, u"boot_stick_shop_url"_s);
}

void DetectBootStickWidget::showDetectBootStickDialog(QWidget* context) {
  host_widget_parts::runDetached(
      [](QPointer<QWidget> where) -> QCoro::Task<> {
        if (!where) co_return;
        vn::kit::KitRouter::Builder builder = [](QWidget* parent) -> QWidget* {
          return new DetectBootStickDialog(parent);
        };
        QCoro::Task<QVariant> shown =
            vn::kit::showKitDialog(std::move(builder), where, {.barrierDismissible = false});
        co_await std::move(shown);
      }(context),
      u"[detect_bootstick_dialog] [showDetectBootStickDialog]"_s);
}

// Hands the local service's messages to the dialog while it lives.
class DetectBootStickDialog::Listener final : public IVNRPCMsgListener {
 public:
  explicit Listener(DetectBootStickDialog* dialog) : _dialog(dialog) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    if (_dialog) _dialog->onServiceMessage(id, message);
  }

 private:
  QPointer<DetectBootStickDialog> _dialog;
};

DetectBootStickDialog::DetectBootStickDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(u"DetectBootStickDialog"_s);
  _model = new DetectBootStickViewModel(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _content = new DetectBootStickWidget(*_model, nullptr);
  PexaAlertDialog::Options options;
  options.bodyWidget = _content;
  _card = new PexaAlertDialog(std::move(options), this);
  _card->setObjectName(u"detectStickCard"_s);
  layout->addWidget(_card, 0, Qt::AlignCenter);
  connect(_model, &DetectBootStickViewModel::changed, this, &DetectBootStickDialog::rebuildCard);
  rebuildCard();

  _listener = std::make_shared<Listener>(this);
  const auto& add = DetectBootStickWidget::hooks().addListener;
  if (add) {
    add(_listener);
  } else {
    vNAddListener(_listener);
  }
  const QPointer<DetectBootStickDialog> self(this);
  _timer = vn::toolkit::periodic(DetectBootStickWidget::kTickMs, [self] {
    if (self) self->tick();
  });
}

DetectBootStickDialog::~DetectBootStickDialog() {
  if (_timer) _timer->cancel();
  const auto& remove = DetectBootStickWidget::hooks().removeListener;
  if (remove) {
    remove(_listener.get());
  } else {
    vnRemoveListener(_listener.get());
  }
}

bool DetectBootStickDialog::isTicking() const { return _timer && _timer->isActive(); }

void DetectBootStickDialog::tick() {
  if (_model->progress() < 100 && !_model->isBound()) _model->setProgress(_model->progress() + 1);
  if (_model->progress() >= 100) {
    if (_timer) _timer->cancel();
    _model->updateProgressBootStick(_model->isBound());
  }
}

void DetectBootStickDialog::onServiceMessage(int id, const QVariantList& items) {
  if (toRpcClientMsgIDType(id) != RpcClientMsgIDType::wmWakeupStatusChanged) return;
  if (items.size() < 3 || pexaSafeInt(items.at(1)) != kBoundStatus) return;
  VnLogger::info(u"[detect_bootstick_dialog] [callbackVNRPCMsgNotify] a power-on stick is bound"_s);
  _model->updateProgressBootStick(true);
  const auto& notify = DetectBootStickWidget::hooks().setWakeupStatus;
  if (notify) {
    notify();
  } else if (HostManagerVm* hosts = ProviderScope::maybeRead<HostManagerVm>()) {
    hosts->setWakeupStatus();
  }
}

void DetectBootStickDialog::cancel() { vn::kit::popKitRoute(this); }

void DetectBootStickDialog::buy() {
  const QString address = DetectBootStickWidget::shopAddress();
  const auto& open = DetectBootStickWidget::hooks().openBrowser;
  if (open) {
    open(address);
    return;
  }
  host_widget_parts::runDetached(PexaUrlLauncher::openBrowser(QUrl(address)),
                                 u"[detect_bootstick_dialog] [buy]"_s);
}

void DetectBootStickDialog::rebuildCard() {
  const int state = _model->isEnded() ? (_model->isBound() ? 2 : 1) : 0;
  if (state == _shownState) return;
  _shownState = state;
  const AppLocalizations& texts = getLocalizations(this);
  PexaAlertDialog::Options options = _card->options();
  const QPointer<DetectBootStickDialog> self(this);
  options.context = this;
  options.title = texts.detectStick();
  options.showCloseButton = true;
  options.closeCallback = [self] { if (self) self->cancel(); };
  options.bodyWidget = _content;
  options.showCancelBtn = true;
  options.cancelText = texts.cancel();
  options.cancelCallback = [self] { if (self) self->cancel(); };
  options.showSureBtn = state == 1;
  options.sureText = texts.buyStick();
  options.sureCallback = [self] { if (self) self->buy(); };
  options.width = 400;
  _card->setOptions(std::move(options));
}
