/*
 * Draws the page for a scanned device and turns the view model's state into views and actions. Its
 * `changed` signal leads to a handler that swaps the visible view when the page state differs,
 * then queues a load-failure toast or the jump to SIM activation if one is pending. Taps run the
 * other way: they start coroutines that call the view model or the shared services, and the
 * signals that follow bring the page up to date. The page may be destroyed while a coroutine
 * waits, so code that touches it after a `co_await` first tests a `QPointer`.
 */
#include "scan_code_add_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "button/list_item_button.h"
#include "detail_frame_widgets.h"
#include "hardware_setting_parts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "mobile_compatible_constraints.h"
#include "scan_code_add_vm.h"
#include "scan_code_bind_progress_widget.h"
#include "smart_add_services.h"
#include "smart_add_widgets.h"
#include "smart_device_connect_success_page.h"
#include "smart_plug_assets_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// After the current frame, while `guard` lives.
void afterFrame(QObject* guard, std::function<void()> action) {
  // A zero delay queues the action for a later pass of the event loop. Qt drops it if `guard` is
  // destroyed first, which is why callers may capture the page's `this`.
  QTimer::singleShot(0, guard, std::move(action));
}

}  // namespace

ScanCodeAddPage::ScanCodeAddPage(const QString& sn, const QString& imei, const QString& iccid, const QString& plugType,
                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"scanCodeAddPage"_s);
  _vm = new ScanCodeAddVm(sn, imei, iccid, plugType, this);
  _stack = new QStackedLayout(this);
  _main = new QWidget(this);
  auto* column = new QVBoxLayout(_main);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _bar = new SmartAddAppBar(getLocalizations(parent).addHardware(), [this] { SmartAddServices::instance().pop(this); },
                            nullptr, _main);
  column->addWidget(_bar);
  _content = new QWidget(_main);
  auto* holder = new QVBoxLayout(_content);
  holder->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new MobileCompatibleConstraints(_content, _main), 1);
  _stack->addWidget(_main);
  // Connected before the load starts, because `loadInitial` emits `changed` before its first
  // suspension. The direct call builds the loading view; that first signal then finds the same
  // state and only repaints.
  connect(_vm, &ScanCodeAddVm::changed, this, &ScanCodeAddPage::_onSmartSocketVmChanged);
  _onSmartSocketVmChanged();
  // A QCoro task starts at once and keeps running after its handle is dropped, so the constructor
  // does not wait for the load.
  QCoro::Task<> loading = _vm->loadInitial();
  Q_UNUSED(loading);
}

ScanCodeAddPage::~ScanCodeAddPage() = default;

void ScanCodeAddPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (_vm->pageState() == ScanCodeAddPageState::binding) {
    painter.fillRect(rect(), scanCodeBindProgressBackgroundDecoration(this));
  } else {
    painter.fillRect(rect(), vn::kit::theme(this).bg2);
  }
}

// The view is swapped first, so a toast or a pushed page comes on top of the new state. While
// loading there is nothing to announce, hence the early return.
void ScanCodeAddPage::_onSmartSocketVmChanged() {
  rebuild();
  const ScanCodeAddPageState state = _vm->pageState();
  if (state == ScanCodeAddPageState::loading) return;
  // Taking the failure clears its pending mark, so later `changed` signals for the same failure
  // show no second toast.
  if (const std::optional<ScanCodeAddLoadFailure> failure = _vm->takeLoadFailureToast()) {
    const QString message = scan_code_add::toastMessage(*failure, getLocalizations(this));
    afterFrame(this, [this, message] { SmartAddServices::instance().toast(this, message); });
  }
  // The flag is set before the action is queued: another `changed` signal may arrive before the
  // timer fires and would otherwise queue a second jump. `resetDone` clears it again.
  if (!autoOpenSimDone && _vm->autoOpenSimPending()) {
    autoOpenSimDone = true;
    afterFrame(this, [this] {
      // A reload started in the meantime withdraws the request, and then nothing opens. A
      // successful take emits `changed` and so re-enters the handler above, where both flags now
      // stop a repeat.
      if (!_vm->takeAutoOpenSimPending()) return;
      QCoro::Task<> opening = _openActiveSimActivatingPage();
      Q_UNUSED(opening);
    });
  }
}

void ScanCodeAddPage::rebuild() {
  const ScanCodeAddPageState state = _vm->pageState();
  // Requested even when the view stays, since `paintEvent` picks the background from the state and
  // the theme.
  update();
  // `_shownState` starts at -1, which matches no state, so the first call builds a view.
  // Afterwards a repeated signal keeps the existing widgets; a running progress ring would start
  // over if it were rebuilt.
  if (int(state) == _shownState) return;
  _shownState = int(state);
  if (state == ScanCodeAddPageState::bindSuccess) {
    // Built once and kept, so the success page survives further signals. `_main` stays in the
    // stack behind it with its last view.
    if (_success == nullptr) {
      const QString name = getLocalizations(this).hwSmartSocket() + _vm->bindInfo().effectiveModel(_vm->plugType());
      _success = new SmartDeviceConnectSuccessPage(
          name, _vm->sn(),
          [self = QPointer<ScanCodeAddPage>(this)](QString entered) -> QCoro::Task<bool> {
            // `self` is read only before the `co_await`: a lambda's captures live in the closure
            // object, not in the coroutine frame, and the closure may be gone on resumption.
            if (self.isNull()) co_return false;
            QCoro::Task<bool> finishing = self->finishNaming(std::move(entered));
            const bool ok = co_await std::move(finishing);
            co_return ok;
          },
          std::nullopt, this);
      _stack->addWidget(_success);
    }
    _stack->setCurrentWidget(_success);
    return;
  }
  _stack->setCurrentWidget(_main);
  _bar->setAutoFillBackground(false);
  if (_shown != nullptr) {
    _shown->hide();
    // Deletion is deferred because this can run inside the old button's own tap: `bind` emits
    // `changed` before it first suspends, while the tap handler is still on the stack.
    _shown->deleteLater();
  }
  // The old button goes away with its view. Cleared here, the pointer stays null for loading,
  // binding and any device view without an action.
  _primary = nullptr;
  QWidget* view = nullptr;
  switch (state) {
    case ScanCodeAddPageState::loading: {
      view = new QWidget(_content);
      auto* column = new QVBoxLayout(view);
      column->addStretch(1);
      column->addWidget(new DetailLoadingWidget(36, view), 0, Qt::AlignCenter);
      column->addStretch(1);
      break;
    }
    case ScanCodeAddPageState::binding: {
      view = new QWidget(_content);
      auto* column = new QVBoxLayout(view);
      column->setContentsMargins(0, 48, 0, 0);
      // The ring counts over 60 seconds on its own clock; the end of the request, not the ring,
      // ends this view.
      column->addWidget(new ScanCodeBindProgressWidget(std::chrono::seconds(60), view), 0, Qt::AlignHCenter);
      column->addStretch(1);
      break;
    }
    case ScanCodeAddPageState::otherAccountBound:
      view = otherAccountView();
      break;
    // Covers `loadError`, `readyToBind`, `boundGoDetail` and `boundSimActivate`. They share one
    // layout and differ in the button.
    default:
      view = deviceView();
      break;
  }
  _shown = view;
  _content->layout()->addWidget(view);
  view->show();
}

// Shows the label's own SN, IMEI and ICCID, so the rows are filled even when the load failed. The
// caller puts the returned view into the layout.
QWidget* ScanCodeAddPage::deviceView() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* view = new QWidget(_content);
  view->setObjectName(u"scanCodeAddDeviceView"_s);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);
  column->addSpacing(12);
  column->addWidget(new SmartAddPicture(u"assets/images/scan_code_add_prodects.png"_s, QSize(290, 195), view), 0,
                    Qt::AlignHCenter);
  column->addSpacing(24);
  auto* rows = new QWidget(view);
  auto* rowColumn = new QVBoxLayout(rows);
  rowColumn->setContentsMargins(0, 8, 0, 8);
  rowColumn->setSpacing(0);
  const std::pair<QString, QString> values[] = {
      {u"SN"_s, _vm->sn()}, {texts.smartSocketScanAddImei(), _vm->imei()}, {texts.smartSocketScanAddIccid(), _vm->iccid()}};
  for (const auto& [title, value] : values) {
    auto* cell = new HardwareSettingCell({.title = title, .value = value, .showArrow = false, .disableHover = true}, rows);
    // Title and value are read out as one name, such as "SN 123" for the value 123.
    cell->setAccessibleName(title + u' ' + value);
    rowColumn->addWidget(cell);
  }
  column->addWidget(new HardwareSettingCard(rows, QMargins(0, 0, 0, 12), view));
  // No label means no button: after a load failure the rows stand alone and `_primary` remains
  // null.
  if (const std::optional<QString> label = scan_code_add::primaryActionLabel(_vm->pageState(), texts)) {
    column->addSpacing(24);
    _primary = new ListItemButton({.text = *label, .lineHeight = 1.5, .onTap = [this] { _onPrimaryPressed(); }}, view);
    _primary->setObjectName(u"scanCodeAddPrimary"_s);
    _primary->setAccessibleName(*label);
    column->addWidget(_primary);
  }
  column->addStretch(1);
  return view;
}

// Asks the user to reset a device held by another account. Its button reloads the state instead of
// binding, so binding is offered only if the back end then reports the device as free.
QWidget* ScanCodeAddPage::otherAccountView() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* view = new QWidget(_content);
  view->setObjectName(u"scanCodeAddOtherAccountView"_s);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(24, 0, 24, 16);
  column->setSpacing(0);
  column->addSpacing(14);
  column->addWidget(new SmartAddPicture(SmartPlugAssetsUtils::hardwareIsBoundAsset(_vm->effectivePlugType()),
                                        QSize(290, 195), view, 8, vn::kit::theme(this).fill1),
                    0, Qt::AlignHCenter);
  column->addSpacing(14);
  auto* title = vn::smart_add::text(texts.smartSocketScanAddHardwareResetTitle(texts.hardware()), 16, view, QFont::Medium,
                                    Qt::AlignCenter, std::nullopt, 1.5);
  title->setObjectName(u"scanCodeAddResetTitle"_s);
  column->addWidget(title);
  column->addSpacing(14);
  // The last argument is a ratio: 20.0 / 14, about 1.43, gives 14-pixel text a line of 20 pixels.
  auto* hint = vn::smart_add::text(texts.smartSocketScanAddHardwareResetHint(), 14, view, QFont::Normal, Qt::AlignCenter,
                                   &PexaThemeExtension::text2, 20.0 / 14);
  hint->setObjectName(u"scanCodeAddResetHint"_s);
  column->addWidget(hint);
  column->addStretch(1);
  const QString label = texts.smartSocketScanAddHardwareResetDone();
  _primary = new ListItemButton({.text = label,
                                 .lineHeight = 1.5,
                                 .onTap =
                                     [this] {
                                       QCoro::Task<> resetting = resetDone();
                                       Q_UNUSED(resetting);
                                     },
                                 .disabled = _vm->pageState() == ScanCodeAddPageState::loading},
                                view);
  _primary->setObjectName(u"scanCodeAddPrimary"_s);
  _primary->setAccessibleName(label);
  column->addWidget(_primary);
  return view;
}

// The state is read at the tap, not when the button was built. The cases match the states that
// `primaryActionLabel` gives a label; the other-account button has its own handler.
void ScanCodeAddPage::_onPrimaryPressed() {
  switch (_vm->pageState()) {
    case ScanCodeAddPageState::readyToBind: {
      QCoro::Task<> binding = bind();
      Q_UNUSED(binding);
      break;
    }
    case ScanCodeAddPageState::boundGoDetail: {
      QCoro::Task<> going = SmartAddServices::instance().navigateToHardwareDetailBySn(this, _vm->sn());
      Q_UNUSED(going);
      break;
    }
    case ScanCodeAddPageState::boundSimActivate: {
      QCoro::Task<> opening = _openActiveSimActivatingPage();
      Q_UNUSED(opening);
      break;
    }
    default:
      break;
  }
}

// Success needs no work here, because the view model's signal has already switched the page. On
// failure the view model has left its binding phase before the exception arrives, so the toast
// appears over the restored view.
QCoro::Task<> ScanCodeAddPage::bind() {
  const QPointer<ScanCodeAddPage> shown(this);
  const QString name = getLocalizations(this).hwSmartSocket() + _vm->effectivePlugType();
  QPointer<ScanCodeAddVm> vm(_vm);
  std::optional<QString> failure;
  try {
    QCoro::Task<> binding = vm->startBindDevice(name);
    co_await std::move(binding);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!failure) co_return;
  VnLogger::error(u"[ScanCodeAddPage] bind failed: "_s + *failure);
  // The failure is logged in either case, but the toast needs a living page to attach to.
  if (shown) SmartAddServices::instance().toast(shown, getLocalizations(shown).smartSocketScanAddBindFail());
}

// The arguments are gathered before the suspension and no member is read after it, so this
// coroutine needs no guard of its own.
QCoro::Task<> ScanCodeAddPage::_openActiveSimActivatingPage() {
  const QVariantMap arguments{{u"sn"_s, _vm->sn()}, {u"iccid"_s, _vm->iccid()}, {u"model"_s, _vm->effectivePlugType()}};
  QCoro::Task<QVariant> pushing = SmartAddServices::instance().pushNamed(this, u"/activeSimActivating"_s, arguments);
  co_await std::move(pushing);
}

QCoro::Task<> ScanCodeAddPage::resetDone() {
  const ScanCodeAddFlowPhase phase = _vm->phase();
  // Ignores a tap while a load or bind is running, which would otherwise reset the state under
  // that request.
  if (phase == ScanCodeAddFlowPhase::initialLoading || phase == ScanCodeAddFlowPhase::binding) co_return;
  // Allows the fresh load to open SIM activation again if it finds an inactive card.
  autoOpenSimDone = false;
  QCoro::Task<> loading = _vm->reloadInitial();
  co_await std::move(loading);
}

// Returns true only if the rename succeeded and the SIM card needs no activation. False covers a
// failed rename, a destroyed page and the path where activation was opened and this page closed
// itself.
QCoro::Task<bool> ScanCodeAddPage::finishNaming(QString name) {
  const QPointer<ScanCodeAddPage> shown(this);
  SmartAddServices& services = SmartAddServices::instance();
  QCoro::Task<bool> renaming = _vm->renameDevice(std::move(name));
  const bool ok = co_await std::move(renaming);
  // Tested before `ok`, since the failure branch shows its toast on `this`.
  if (shown.isNull()) co_return false;
  if (!ok) {
    services.toast(this, getLocalizations(this).operateFail());
    co_return false;
  }
  QCoro::Task<> refreshing = services.updateHardwareList();
  co_await std::move(refreshing);
  if (shown.isNull()) co_return false;
  // This value dates from the load; the bind carried it over without asking for the SIM status
  // again.
  if (_vm->bindInfo().simReadyAfterBind) co_return true;
  QCoro::Task<> opening = _openActiveSimActivatingPage();
  co_await std::move(opening);
  if (shown) services.pop(shown);
  co_return false;
}
