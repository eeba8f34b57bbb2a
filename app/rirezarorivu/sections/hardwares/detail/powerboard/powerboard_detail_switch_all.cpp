// Switching every outlet of a PDU at once: the confirmation, then the switch under the overlay
// within its time limit, the end of the running countdowns and the reads after it.

#include "powerboard_detail_widget.h"

#include <QtCore/QPointer>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <vector>

#include "app_localizations.h"
#include "hardware_checks.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_router.h"
#include "powerboard_all_power_nav_icon_widget.h"
#include "router_dialog.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

void PowerboardDetailWidget::_showAllOperateConfirmDialog(bool on) {
  if (!isOnline()) return;
  const AppLocalizations& texts = getLocalizations(this);
  if (!_options.device || _options.device->sn.isEmpty() || shownOutletCount(*_options.device) < 1) {
    PexaToast::showToast(this, texts.operateFail());
    return;
  }
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = on ? texts.hwPduAllPowerOnTitle() : texts.hwPduAllPowerOffTitle();
  dialog.content = on ? texts.hwPduAllPowerOnMessage() : texts.hwPduAllPowerOffMessage();
  dialog.showCloseButton = false;
  dialog.cancelText = texts.cancel();
  dialog.sureText = texts.confirm();
  dialog.barrierDismissible = true;
  dialog.cancelCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, false);
  };
  dialog.sureCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, true);
  };
  auto run = [](QPointer<PowerboardDetailWidget> page, RouterDialog::ModalDialogOptions options,
                bool switchOn) -> QCoro::Task<> {
    QCoro::Task<QVariant> asking = RouterDialog::showModalDialog(page, std::move(options));
    const QVariant answer = co_await std::move(asking);
    if (!page || !answer.toBool()) co_return;
    co_await page->_operateAllPlug(switchOn);
  };
  QCoro::Task<> asking = run(QPointer<PowerboardDetailWidget>(this), std::move(dialog), on);
  Q_UNUSED(asking);
}

namespace {

// The limit of a switch of every outlet was reached first.
struct AllSwitchTimedOut {};

}  // namespace

QCoro::Task<> PowerboardDetailWidget::_operateAllPlug(bool on) {
  if (_allOperating) co_return;
  const QPointer<PowerboardDetailWidget> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  const std::shared_ptr<WakeupDeviceItem> device = _options.device;
  if (!isOnline() || !device || device->sn.isEmpty() || shownOutletCount(*device) < 1) {
    PexaToast::showToast(this, texts.operateFail());
    co_return;
  }
  const QString sn = device->sn;
  const QString failed = on ? texts.hwOpenFailed() : texts.closeFailed();
  _allOperating = true;
  if (_allPowerIcon) _allPowerIcon->setIconEnabled(false);
  updateOverlay();
  std::optional<QString> toast;
  bool offline = false;
  try {
    // The request and the limit race; a late answer is dropped.
    auto wait = std::make_shared<PowerboardAllSwitchWait>();
    auto outcome = std::make_shared<std::exception_ptr>();
    auto request = [](std::function<QCoro::Task<void>(bool, QString)> send, bool switchOn, QString serial,
                      std::shared_ptr<PowerboardAllSwitchWait> waiting,
                      std::shared_ptr<std::exception_ptr> result) -> QCoro::Task<> {
      std::exception_ptr failure;
      try {
        QCoro::Task<void> sending = send(switchOn, serial);
        co_await std::move(sending);
      } catch (...) {
        failure = std::current_exception();
      }
      if (waiting->settledOnce()) co_return;
      *result = failure;
      waiting->settle();
    };
    QCoro::Task<> sending = request(_options.switchAll, on, sn, wait, outcome);
    Q_UNUSED(sending);
    std::unique_ptr<vn::toolkit::Timer> limit;
    if (!wait->settledOnce()) {
      limit = vn::toolkit::singleShot(_options.switchAllLimitMs, [wait, outcome] {
        if (wait->settledOnce()) return;
        *outcome = std::make_exception_ptr(AllSwitchTimedOut{});
        wait->settle();
      });
      co_await qCoro(wait.get(), &PowerboardAllSwitchWait::settled);
    }
    if (*outcome) std::rethrow_exception(*outcome);
    if (!self) co_return;
    // Switching every outlet ends every running countdown.
    if (!_outletCntDowns.isEmpty() && _options.cntDownOps.del) {
      std::vector<QCoro::Task<void>> deletes;
      for (auto it = _outletCntDowns.cbegin(); it != _outletCntDowns.cend(); ++it) {
        deletes.push_back(_options.cntDownOps.del(it.key(), sn));
      }
      for (QCoro::Task<void>& deleting : deletes) {
        try {
          co_await std::move(deleting);
        } catch (const std::exception&) {
        }
      }
      if (!self) co_return;
    }
    co_await _getPlugStatus();
    if (!self) co_return;
    co_await _getPlugCntDowns();
  } catch (const AllSwitchTimedOut&) {
    toast = texts.hwRequestTimeout();
  } catch (const PHttpError& error) {
    const ResponseError read = ResponseError::of(error);
    if (read.desc == u"smartplug/not_online"_s) {
      offline = true;
      toast = texts.deviceOffline();
    } else {
      const QString message = read.body.value(u"message"_s).toString().trimmed();
      toast = message.isEmpty() || message.compare(u"null"_s, Qt::CaseInsensitive) == 0 ? failed : message;
    }
  } catch (...) {
    toast = failed;
  }
  if (!self) co_return;
  if (offline) device->isEnable = false;
  if (toast) PexaToast::showToast(this, *toast);
  _allOperating = false;
  if (offline) {
    rebuildMain();
  } else if (_allPowerIcon) {
    _allPowerIcon->setIconEnabled(true);
  }
  updateOverlay();
}
