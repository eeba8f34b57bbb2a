/*
 * Shows the cellular add of a device and drives it from its view model. Each changed() signal
 * leads to rebuild(), which picks the instruction, binding or success view from the phase, and a
 * failed phase also queues the failure dialog. The one primary button binds, checks the network or
 * opens the SIM list, depending on the view model's state. _dialogUp and _dialogContext tie the
 * dialog to the view: the first prevents a second dialog, the second lets a late success or the
 * view's destructor close it. Coroutines test a QPointer after an await before they use the view
 * again.
 */
#include "sim_device_ble_add_page.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/list_item_button.h"
#include "connecting/connecting_animation_widget.h"
#include "connecting/connecting_progress_percent_widget.h"
#include "custom_rich_text.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "mobile_compatible_constraints.h"
#include "pexa_route.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "smart_add_services.h"
#include "smart_add_widgets.h"
#include "smart_device_connect_success_page.h"
#include "smart_plug_assets_utils.h"
#include "socket_request_utils.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kPictureBox(240, 160);

void openHelp(const QString& address) {
  if (address.isEmpty()) return;
  // The URL is passed as a parameter so that it is copied into the coroutine frame and outlives
  // this temporary lambda. The task is dropped and runs on by itself, so a failure to open the
  // browser is swallowed inside it.
  QCoro::Task<> opening = [](QUrl url) -> QCoro::Task<> {
    try {
      co_await PexaUrlLauncher::openBrowser(url);
    } catch (...) {
    }
  }(QUrl(address));
  Q_UNUSED(opening);
}

// "1.The SIM card … no data " + "Learn more" (the link) + the line of the weak signal.
CustomRichText* reasonText(const QString& helpUrl, QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(parent);
  const QColor warning = vn::kit::theme(parent).warning;
  CustomRichText::Options options;
  options.text = texts.simConnectNetErrorReasonOne() + texts.simConnectNetErrorReasonOneDetail() +
                 texts.simConnectNetErrorReasonTwo();
  // The link must be the same string as the middle part of the text above, otherwise there is
  // nothing in the paragraph for it to match.
  options.highlight = texts.simConnectNetErrorReasonOneDetail();
  options.style = KitSpanStyle{.color = vn::kit::theme(parent).text2, .fontSize = 14};
  options.highlightStyle = KitSpanStyle{.color = warning, .fontSize = 14};
  options.highlightTappable = true;
  options.onTap = [helpUrl] { openHelp(helpUrl); };
  auto* text = new CustomRichText(options, parent);
  text->setObjectName(u"simBleReasonText"_s);
  return text;
}

}  // namespace

SimBleAddFailureDialog::SimBleAddFailureDialog(std::optional<SimDeviceBindFailReason> reason, const QString& picture,
                                               const QString& helpUrl, std::function<void()> onCancel,
                                               std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"simBleAddFailureDialog"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  // An empty optional compares unequal to networkTimeout, so an unknown reason gets the retry
  // hint, like the other reasons.
  if (reason == SimDeviceBindFailReason::networkTimeout) {
    column->addWidget(reasonText(helpUrl, body));
  } else {
    auto* hint = vn::smart_add::text(texts.simBleBindRetryHint(), 14, body);
    hint->setObjectName(u"simBleRetryHint"_s);
    column->addWidget(hint);
  }
  auto* panel = new SmartAddPicture(picture, QSize(280, 146), body, 8, vn::kit::theme(parent).fill1);
  panel->setMinimumWidth(0);
  panel->setMaximumWidth(QWIDGETSIZE_MAX);
  panel->setObjectName(u"simBleFailurePicture"_s);
  column->addWidget(panel);
  PexaAlertDialog::Options options;
  options.showHeader = false;
  options.bodyWidget = body;
  options.bodyPadding = QMargins(24, 24, 24, 16);
  options.cancelText = texts.cancel();
  options.sureText = texts.returnToPreviousStep();
  // The callbacks are passed on unwrapped: closing the dialog is up to the caller, and
  // showFailureDialog() does it in both of its lambdas.
  options.cancelCallback = std::move(onCancel);
  options.sureCallback = std::move(onBack);
  auto* dialog = new PexaAlertDialog(options, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dialog);
  _dialog = dialog;
}

_SimDeviceBleAddView::_SimDeviceBleAddView(SimDeviceBleAddVM* vm, const QString& picture, QWidget* parent)
    : QWidget(parent), _vm(vm), _picture(picture) {
  setObjectName(u"simDeviceBleAddView"_s);
  _stack = new QStackedLayout(this);
  _main = new QWidget(this);
  auto* column = new QVBoxLayout(_main);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new SmartAddAppBar(getLocalizations(parent).strPduConnectTitle(),
                                       [this] { SmartAddServices::instance().pop(this); }, nullptr, _main));
  auto* content = new QWidget(_main);
  _bodyHolder = new QVBoxLayout(content);
  _bodyHolder->setContentsMargins(0, 0, 0, 0);
  _bodyHolder->setSpacing(0);
  // The stretch of 1 gives the content the spare height and keeps the button row at the bottom
  // edge.
  column->addWidget(new MobileCompatibleConstraints(content, _main), 1);
  _bottom = new QWidget(_main);
  auto* bottom = new QHBoxLayout(_bottom);
  bottom->setContentsMargins(16, 12, 16, 24);
  _primary = new ListItemButton({}, _bottom);
  _primary->setObjectName(u"simBlePrimaryButton"_s);
  bottom->addWidget(_primary);
  column->addWidget(_bottom);
  _stack->addWidget(_main);
  connect(vm, &SimDeviceBleAddVM::changed, this, &_SimDeviceBleAddView::onChanged);
  // Fills the view for the current state without waiting for a first signal. It must come last,
  // because rebuild() uses the body holder, the button and the bottom row made above.
  rebuild();
}

_SimDeviceBleAddView::~_SimDeviceBleAddView() {
  // The dialog may hang on the app's root widget rather than on this view, so it would not
  // disappear with the view and has to be closed here.
  if (_dialogUp && _dialogContext) PexaRouter::hideDialog(_dialogContext);
}

// The order of the tests matters and matches onPrimaryPressed(): a running check comes first, then
// a disabled button, then binding, then the network check. If binding and a network check are both
// possible, the label and the press both choose binding.
QString _SimDeviceBleAddView::primaryLabel() const {
  const AppLocalizations& texts = getLocalizations(this);
  if (_vm.isNull()) return {};
  if (_vm->checkingNetwork()) return texts.simBleCheckingNetwork();
  if (!_vm->primaryButtonEnabled()) return texts.simBleGetInfoAndWait();
  if (_vm->canBind()) return texts.strPduConnectTitle();
  if (_vm->shouldCheckNetwork()) return texts.simBleCheckNetwork();
  return texts.bleActivateSimCard();
}

void _SimDeviceBleAddView::onChanged() {
  rebuild();
  if (_vm.isNull()) return;
  if (_vm->phase() == SimDeviceAddPhase::failed && !_dialogUp) {
    // Set before the dialog exists, so that further changed() signals arriving while the call is
    // still queued do not queue another one.
    _dialogUp = true;
    // Opens the dialog from the event loop rather than inside the view model's signal. With this
    // view as the timer's context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
      QCoro::Task<> showing = showFailureDialog();
      Q_UNUSED(showing);
    });
  }
  // A late success replaces the failure the time-out showed.
  if (_vm->phase() == SimDeviceAddPhase::success && _dialogUp && _dialogContext) {
    // Closing it resumes showFailureDialog(), which then clears the flag. If the dialog is still
    // only queued there is no context yet, and the queued call finds the phase changed and gives
    // up.
    PexaRouter::hideDialog(_dialogContext);
  }
}

void _SimDeviceBleAddView::rebuild() {
  if (_vm.isNull()) return;
  const SimDeviceAddPhase phase = _vm->phase();
  if (phase == SimDeviceAddPhase::success) {
    // The success page is made once and then reused, so it keeps the device name and serial number
    // read at this moment.
    if (_success == nullptr) {
      const QPointer<_SimDeviceBleAddView> self(this);
      _success = new SmartDeviceConnectSuccessPage(
          _vm->deviceName(), _vm->sn(),
          [self](QString name) -> QCoro::Task<bool> {
            if (self.isNull()) co_return false;
            QCoro::Task<bool> renaming = self->rename(std::move(name));
            // After this await only the result is used. The captured pointer lives in the lambda
            // object rather than in the coroutine frame, so it must not be read once the coroutine
            // has been suspended.
            const bool ok = co_await std::move(renaming);
            co_return ok;
          },
          _picture, this);
      _stack->addWidget(_success);
    }
    _stack->setCurrentWidget(_success);
    _shownBody = u"success"_s;
    return;
  }
  // Phases other than binding and success, failed among them, use the instruction view, so that is
  // what lies beneath the failure dialog.
  const QString wanted = phase == SimDeviceAddPhase::binding ? u"binding"_s : u"instruction"_s;
  const SimDeviceInstructionUiMode mode = _vm->instructionUiMode();
  // The key joins the view and the mode, for example "binding0" for a mode whose value is 0. The
  // body is replaced only when the key changes; otherwise each changed() signal would restart the
  // animation and the percentage.
  const QString key = wanted + QString::number(int(mode));
  if (key != property("vnBodyKey").toString()) {
    setProperty("vnBodyKey", key);
    if (_body != nullptr) {
      // Hidden at once because deleteLater() waits for the event loop, and until then the old body
      // would show beside the new one.
      _body->hide();
      _body->deleteLater();
    }
    _body = wanted == u"binding"_s ? bindingBody() : instructionBody();
    _bodyHolder->addWidget(_body);
    _shownBody = wanted;
  }
  // The button row is hidden while binding, so a second bind cannot be started from it.
  _bottom->setVisible(phase != SimDeviceAddPhase::binding);
  ListItemButton::Options options;
  options.text = primaryLabel();
  options.disabled = !_vm->primaryButtonEnabled();
  // The options are set afresh on every pass, even when the body stays, since the label and the
  // enabled state can change within one view.
  options.onTap = [this] { onPrimaryPressed(); };
  _primary->setOptions(options);
  _primary->setAccessibleName(options.text);
}

QWidget* _SimDeviceBleAddView::instructionBody() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget(scroll);
  inner->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(16, 24, 16, 16);
  column->setSpacing(16);
  auto* picture = new SmartAddPicture(_picture, kPictureBox, inner);
  picture->setObjectName(u"simBleDevicePicture"_s);
  column->addWidget(picture, 0, Qt::AlignHCenter);
  // Only the networkError mode shows the warning title and the reason with its help link; any
  // other mode shows the SIM activation message.
  if (_vm->instructionUiMode() == SimDeviceInstructionUiMode::networkError) {
    auto* title = vn::smart_add::text(texts.simConnectNetErrorTitle(), 16, inner, QFont::Medium, Qt::AlignLeft,
                                      &PexaThemeExtension::warning);
    title->setObjectName(u"simBleNetErrorTitle"_s);
    column->addWidget(title);
    column->addWidget(reasonText(_vm->resources().helpUrl, inner));
  } else {
    auto* message = vn::smart_add::text(texts.activeSimCardMessage(), 14, inner, QFont::Normal, Qt::AlignLeft,
                                        &PexaThemeExtension::text2, 1.6);
    message->setObjectName(u"simBleSimMessage"_s);
    column->addWidget(message);
  }
  // The stretch takes the spare height, which keeps the picture and text at the top when the
  // viewport is taller than they are.
  column->addStretch(1);
  scroll->setWidget(inner);
  return scroll;
}

QWidget* _SimDeviceBleAddView::bindingBody() {
  auto* view = new QWidget(this);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(16, 48, 16, 16);
  column->setSpacing(0);
  column->addWidget(new ConnectingAnimationWidget({.animating = true}, view), 0, Qt::AlignHCenter);
  column->addSpacing(32);
  ConnectingProgressPercentWidget::Options percent;
  // The percentage is paced by the same constant as the bind time-out, and the cap keeps it from
  // claiming completion, which only the success phase does.
  percent.durationMs = SimDeviceBleAddVM::kBindTimeoutMs;
  percent.capAt99 = true;
  column->addWidget(new ConnectingProgressPercentWidget(percent, view), 0, Qt::AlignHCenter);
  column->addSpacing(13);
  auto* caption = vn::smart_add::text(getLocalizations(this).connectingHardware(), 14, view, QFont::Normal,
                                      Qt::AlignHCenter, &PexaThemeExtension::text2);
  caption->setObjectName(u"simBleConnectingText"_s);
  column->addWidget(caption);
  column->addStretch(1);
  return view;
}

void _SimDeviceBleAddView::onPrimaryPressed() {
  // The state is tested again here because this method is public and can be called without the
  // button, whatever its disabled state.
  if (_vm.isNull() || _vm->checkingNetwork() || !_vm->primaryButtonEnabled()) return;
  if (_vm->canBind()) {
    QCoro::Task<> binding = _vm->startBind();
    Q_UNUSED(binding);
    return;
  }
  if (_vm->shouldCheckNetwork()) {
    QCoro::Task<> checking = checkNetwork();
    Q_UNUSED(checking);
    return;
  }
  // openActiveSimList() dereferences the ICCID without a test of its own, so it may only be
  // started after this one. If the ICCID or the serial number is missing, the press does nothing.
  if (_vm->iccid() && !_vm->iccid()->isEmpty() && !_vm->sn().isEmpty()) {
    QCoro::Task<> opening = openActiveSimList();
    Q_UNUSED(opening);
  }
}

QCoro::Task<> _SimDeviceBleAddView::checkNetwork() {
  const QPointer<_SimDeviceBleAddView> self(this);
  QCoro::Task<bool> checking = _vm->refreshNetworkCheck();
  const bool ok = co_await std::move(checking);
  // The null test comes first, since the toast below uses this view. A successful check shows no
  // message.
  if (self.isNull() || ok) co_return;
  SmartAddServices::instance().toast(this, getLocalizations(this).simBleNetworkStillUnavailable());
}

QCoro::Task<> _SimDeviceBleAddView::openActiveSimList() {
  const QPointer<_SimDeviceBleAddView> self(this);
  // Both values are read before the first await, while the caller's checks still hold.
  const QVariantMap card{{u"sn"_s, _vm->sn()}, {u"iccid"_s, *_vm->iccid()}};
  QCoro::Task<QVariant> pushing = SmartAddServices::instance().pushNamed(this, u"/activeSimList"_s, card);
  co_await std::move(pushing);
  // The view or its view model may have gone while the list page was open. Otherwise the SIM
  // activation is asked for again, whatever result that page returned.
  if (self.isNull() || self->_vm.isNull()) co_return;
  QCoro::Task<> asking = _vm->refreshSimActivationAfterReturn();
  co_await std::move(asking);
}

// Gives true only if the device was renamed, the hardware list update was awaited and this view
// still exists. A refused rename shows a toast and leaves the list alone.
QCoro::Task<bool> _SimDeviceBleAddView::rename(QString name) {
  const QPointer<_SimDeviceBleAddView> self(this);
  if (_vm.isNull()) co_return false;
  QCoro::Task<bool> renaming = _vm->renameDevice(std::move(name));
  const bool ok = co_await std::move(renaming);
  if (self.isNull()) co_return false;
  if (!ok) {
    SmartAddServices::instance().toast(this, getLocalizations(this).operateFail());
    co_return false;
  }
  QCoro::Task<> loading = SmartAddServices::instance().updateHardwareList();
  co_await std::move(loading);
  co_return !self.isNull();
}

QCoro::Task<> _SimDeviceBleAddView::showFailureDialog() {
  const QPointer<_SimDeviceBleAddView> self(this);
  // The phase can change between queueing and this call. The flag must then be cleared, or later
  // failures would not open a dialog.
  if (_vm.isNull() || _vm->phase() != SimDeviceAddPhase::failed) {
    _dialogUp = false;
    co_return;
  }
  // The dialog's contents are copied into locals for the builder to capture, so that it need not
  // read them from the view or the view model.
  const std::optional<SimDeviceBindFailReason> reason = _vm->failReason();
  const QString picture = _picture;
  const QString helpUrl = _vm->resources().helpUrl;
  QWidget* root = Global::appContextOrNull();
  const QWidget* context = root != nullptr ? root : this;
  PexaDialogBuilder builder = [self, reason, picture, helpUrl](QWidget* dialogContext) -> QWidget* {
    const QPointer<QWidget> where(dialogContext);
    // Remembers the dialog's context so that onChanged() and the destructor can close it from
    // outside.
    if (self) self->_dialogContext = where;
    auto* dialog = new SimBleAddFailureDialog(
        reason, picture, helpUrl,
        [self, where] {
          // The dialog is closed first, then the page under it is left.
          if (where) PexaRouter::hideDialog(where);
          if (self) SmartAddServices::instance().pop(self);
        },
        [self, where] {
          if (where) PexaRouter::hideDialog(where);
          if (self && self->_vm) self->_vm->retryAfterFailure();
          // Cleared after the retry, so a changed() signal sent during it cannot open a second
          // dialog. From here on, a new failure may show one again.
          if (self) self->_dialogUp = false;
        },
        dialogContext);
    // The system back action cannot close it; its buttons do.
    return new PexaPopScope(dialog, [] { return false; }, dialogContext);
  };
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(
      std::move(builder), context,
      RouterDialog::DialogOptions{.barrierColor = QColor(0, 0, 0, 138), .barrierDismissible = false});
  // Waits until the dialog is closed, by a button or from outside, before the shared state is
  // tidied up.
  co_await std::move(showing);
  if (self.isNull()) co_return;
  _dialogContext.clear();
  // Closed without "Back" (the page left, or a late success): the next failure shows it again.
  if (_vm && _vm->phase() != SimDeviceAddPhase::failed) _dialogUp = false;
}

SimDeviceBleAddPage::SimDeviceBleAddPage(const ScannedSmartDevice& device, SimBleAddResources resources,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"simDeviceBleAddPage"_s);
  // The view model is made before the view, which keeps only a QPointer to it. Both are children
  // of the page, and Qt deletes children in the order they were added, so the view can outlive the
  // view model briefly and tests the pointer.
  _vm = new SimDeviceBleAddVM(device.name, device.image, std::move(resources), this);
  _view = new _SimDeviceBleAddView(_vm, pictureFor(device), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_view);
}

// Runs before QObject deletes the children, so the view model is still alive here and can be told
// to stop.
SimDeviceBleAddPage::~SimDeviceBleAddPage() { _vm->dispose(); }

QString SimDeviceBleAddPage::pictureFor(const ScannedSmartDevice& device) {
  // The device's own picture is used only if it is named and its file exists; a name without a
  // file falls through to the model's picture.
  if (!device.image.isEmpty() && QFileInfo::exists(vn::platform::assetPath(device.image))) return device.image;
  // The model reported by the device wins; the Bluetooth name is parsed only when that model is
  // empty.
  const QString model = device.info.model.isEmpty() ? SocketRequestUtils::getModelByBleName(device.name) : device.info.model;
  return SmartPlugAssetsUtils::hardwareIsBoundAsset(model);
}
