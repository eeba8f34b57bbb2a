/*
 * Shows one status strip derived from three inputs: whether assistance is enabled, the service
 * link state and the push channel state. Notices from both view models arrive in onChanged(),
 * which compares a fresh snapshot with the one last shown and rebuilds the strip from scratch when
 * needed. The upload flag lies outside that snapshot, so upload() asks for its own rebuild before
 * starting the detached transfer.
 */
#include "rpc_status_hint_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "client_connect_view_model.h"
#include "home_services.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "notice/pexa_hint.h"

using namespace Qt::Literals::StringLiterals;

// The upload permission is read once and stays fixed for the widget's lifetime. The layout must
// exist before rebuild(), which adds the strip to it.
RpcStatusHintWidget::RpcStatusHintWidget(HomeViewModel& home, ClientConnectViewModel& connectVm, QWidget* parent)
    : QWidget(parent), _home(&home), _connect(&connectVm), _canUploadLog(HomeServices::instance().canUploadLog()) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(&home, &HomeViewModel::changed, this, &RpcStatusHintWidget::onChanged);
  connect(&connectVm, &ClientConnectViewModel::changed, this, &RpcStatusHintWidget::onChanged);
  rebuild();
}

RpcStatusHintWidget::~RpcStatusHintWidget() { *_alive = false; }

// A view model that is gone leaves the record's defaults: assistance on, connecting, no push
// channel. The strip then shows the connecting text.
RpcStatusHintWidget::Record RpcStatusHintWidget::current() const {
  Record record;
  if (_home) record.assistEnabled = _home->enableAssistance();
  if (_connect) {
    record.rpc = _connect->rpcStatus;
    record.wsOk = _connect->wsState == WebSocketConnectionState::connected;
  }
  return record;
}

// The countdown is not part of the record, so while the failed text is up every notice causes a
// rebuild, even if the snapshot is equal.
void RpcStatusHintWidget::onChanged() {
  if (_shown != current() || _followCountdown) rebuild();
}

void RpcStatusHintWidget::rebuild() {
  const Record record = current();
  _shown = record;
  // The text and button pointers refer to parts of the old strip and are cleared along with it, so
  // that the accessors return null for parts the new state doesn't have.
  if (_hint != nullptr) {
    delete _hint;
    _hint = nullptr;
    _text = nullptr;
    _reconnect = nullptr;
    _upload = nullptr;
  }
  const bool failed = record.rpc == RpcConnectStatus::failed;
  const bool success = record.rpc == RpcConnectStatus::success;
  // Reset before the early return; otherwise a strip hidden because assistance is off would still
  // be rebuilt on every notice.
  _followCountdown = false;
  if (failed && !record.assistEnabled) return;

  const AppLocalizations& texts = getLocalizations(this);
  QString message;
  PexaHintType type = PexaHintType::success;
  // Success with the push channel up matches no branch, so the strip is built with an empty
  // message and the success type.
  if (success && !record.wsOk) {
    message = texts.webSocketUnavailableHint();
    type = PexaHintType::warning;
  } else if (record.rpc == RpcConnectStatus::connecting || record.rpc == RpcConnectStatus::reconnecting ||
             record.rpc == RpcConnectStatus::logging) {
    message = texts.connectingSvc();
    type = PexaHintType::warning;
  } else if (failed) {
    message = _connect && _connect->showRetryCountdown
                  ? texts.serviceDownReconnectingInSeconds(_connect->retryCountdown)
                  : texts.serviceDownControlUnavailable();
    type = PexaHintType::error;
    _followCountdown = true;
  }

  auto* content = new QWidget();
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addSpacing(8);
  _text = new vn::kit::KitText({.text = message,
                                .style = {.size = 14, .weight = QFont::Normal, .height = 2.0},
                                .wrap = true},
                               content);
  // The strip draws its text itself; the name lets assistive tools (and screen tests) read it.
  _text->setAccessibleName(message);
  row->addWidget(_text, 1);
  // A lost push channel counts as trouble but offers no reconnect, only the log upload. While
  // connecting there are no buttons at all.
  const bool troubled = failed || (success && !record.wsOk);
  if (troubled) row->addSpacing(16);
  if (failed) {
    QPointer<RpcStatusHintWidget> self(this);
    PexaButton::Options options;
    options.text = texts.reconnectNow();
    options.size = BtnSize::small;
    options.type = BtnType::noborder;
    options.onTap = [self] {
      if (!self) return;
      HomeServices::instance().track(u"导航_首页"_s, u"首页_服务异常报错提示_立即重连"_s, QString());
      if (self->_connect) self->_connect->handleReconnect();
    };
    _reconnect = new PexaButton(std::move(options), content);
    row->addWidget(_reconnect, 0, Qt::AlignVCenter);
  }
  // International mode is asked for on each rebuild, unlike the stored permission. The 8 px gap is
  // added only after a failure, when the reconnect button stands before this one.
  const bool uploadAllowed = _canUploadLog && !HomeServices::instance().internationalMode();
  if (uploadAllowed && failed) row->addSpacing(8);
  if (uploadAllowed && troubled) {
    QPointer<RpcStatusHintWidget> self(this);
    PexaButton::Options options;
    options.text = _uploaded ? texts.transferredUpload() : texts.uploadLog();
    options.disabled = _uploaded;
    options.size = BtnSize::small;
    options.type = BtnType::noborder;
    options.onTap = [self] {
      if (self) self->upload();
    };
    _upload = new PexaButton(std::move(options), content);
    row->addWidget(_upload, 0, Qt::AlignVCenter);
  }
  _hint = new PexaHint(type, content, this);
  layout()->addWidget(_hint);
}

// The flag is set when the tap arrives, not when the transfer ends, so a second tap does nothing
// and the button turns disabled at once.
void RpcStatusHintWidget::upload() {
  if (_uploaded) return;
  _uploaded = true;
  rebuild();
  std::weak_ptr<bool> alive = _alive;
  QPointer<RpcStatusHintWidget> self(this);
  // The coroutine takes its state as parameters, which are copied into its frame. Captures would
  // live in the temporary lambda and be gone after the first suspension.
  vn::home::runDetached(
      [](std::weak_ptr<bool> aliveFlag, QPointer<RpcStatusHintWidget> widget) -> QCoro::Task<> {
        co_await HomeServices::instance().uploadLogZipFile(u"homeRcError"_s);
        // The widget may have been destroyed during the upload; the toast is then skipped, as its
        // text is looked up through the widget.
        if (aliveFlag.expired() || !widget) co_return;
        HomeServices::instance().toastSuccessTop(getLocalizations(widget.data()).submitSuccessThanks());
      }(alive, self),
      u"[rpc_status_hint_widget] [upload] "_s);
}
