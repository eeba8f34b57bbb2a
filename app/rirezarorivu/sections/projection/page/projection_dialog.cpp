/*
 * Builds the three modal dialogs of the casting flow and turns their outcome into a result or a
 * callback. The safety reminder's answer travels as a QVariant through the router's pop and comes
 * out of the awaited call as a bool. The picker and the end question instead pass the dialog to a
 * callback, which has to close it. Pages needed in a later step are held by QPointer, since they
 * can be gone by then.
 */
#include "projection_dialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "l10n.h"
#include "pexa_router.h"
#include "projection_page_services.h"
#include "projection_screen_widget.h"
#include "router_dialog.h"
#include "time_source.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A QPointer to a destroyed page arrives here as null, and then there is nowhere to show the
// toast.
void castCancelledToast(QWidget* context) {
  if (context == nullptr) return;
  PexaToastOptions options;
  options.position = ToastPosition::center;
  PexaToast::showToast(context, getLocalizations(context).projectionCastCancelledToast(), options);
}

}  // namespace

// The page is used for the texts and the cancel toast only; the footer's parent is separate. The
// timer is created last because tick() works on the acknowledge button.
ProjectionSafetyReminderFooter::ProjectionSafetyReminderFooter(QWidget* pageContext, QWidget* parent)
    : QWidget(parent), _pageContext(pageContext) {
  setObjectName(u"projectionSafetyReminderFooter"_s);
  const AppLocalizations& texts = getLocalizations(pageContext != nullptr ? pageContext : this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 0, 24, 24);
  row->setSpacing(12);
  row->addStretch(1);
  PexaButtonOptions cancel;
  cancel.text = texts.cancel();
  cancel.type = BtnType::general;
  cancel.height = 32;
  cancel.onTap = [this] {
    close(false);
    // After the dialog went, on the page that opened it.
    QPointer<QWidget> page = _pageContext;
    // Given without a context object: bound to this footer, the call would be dropped once the
    // footer is destroyed with its dialog. The lambda carries its own copy of the page pointer for
    // the same reason.
    QTimer::singleShot(0, [page] { castCancelledToast(page); });
  };
  _cancel = new PexaButton(std::move(cancel), this);
  _cancel->setObjectName(u"projectionSafetyCancel"_s);
  row->addWidget(_cancel);
  PexaButtonOptions acknowledge;
  acknowledge.type = BtnType::primary;
  acknowledge.themeColor = BtnThemeColor::blue;
  acknowledge.height = 32;
  acknowledge.onTap = [this] {
    // Backs up the disabled state: a tap that still gets through during the countdown is neither
    // tracked nor accepted.
    if (_countdown > 0) return;
    ProjectionPageServices::instance().track(u"导航_投屏"_s, u"投屏安全提醒_已知悉"_s);
    close(true);
  };
  _acknowledge = new PexaButton(std::move(acknowledge), this);
  _acknowledge->setObjectName(u"projection_safety_continue"_s);
  row->addWidget(_acknowledge);
  apply();
  _timer = vn::toolkit::periodic(1000, [this] { tick(); });
}

// Defined here because the header only forward-declares Timer, and unique_ptr needs the complete
// type to delete it.
ProjectionSafetyReminderFooter::~ProjectionSafetyReminderFooter() = default;

// Runs once a second from a start of 3: the first tick shows 2, the second shows 1, and the third
// takes the branch below, which ends the countdown and enables the button.
void ProjectionSafetyReminderFooter::tick() {
  if (_countdown > 1) {
    --_countdown;
    apply();
    return;
  }
  _timer.reset();
  _countdown = 0;
  apply();
  QPointer<PexaButton> button = _acknowledge;
  // By the time this deferred call runs, apply() has enabled the button and let it accept focus.
  // The context object drops the call if the footer is gone.
  QTimer::singleShot(0, this, [button] {
    if (button) button->setFocus(Qt::OtherFocusReason);
  });
}

// Called after each change of _countdown to bring the button into line. NoFocus keeps Tab and
// clicks from focusing it until the countdown reaches 0.
void ProjectionSafetyReminderFooter::apply() {
  const AppLocalizations& texts = getLocalizations(_pageContext != nullptr ? _pageContext.data() : this);
  PexaButtonOptions options = _acknowledge->options();
  options.text = _countdown > 0 ? texts.projectionSafetyAcknowledgeCountdown(_countdown) : texts.projectionSafetyAcknowledge();
  options.disabled = _countdown > 0;
  _acknowledge->setOptions(std::move(options));
  _acknowledge->setFocusPolicy(_countdown > 0 ? Qt::NoFocus : Qt::StrongFocus);
}

void ProjectionSafetyReminderFooter::close(bool acknowledged) { PexaRouter::pop(this, false, QVariant(acknowledged)); }

QCoro::Task<bool> ProjectionDialog::showSafetyReminderDialog(QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  QPointer<QWidget> page(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.projectionSafetyReminderTitle();
  options.content = texts.projectionSafetyReminderMessage();
  options.width = kSafetyWidth;
  options.footWidget = new ProjectionSafetyReminderFooter(context);
  options.barrierDismissible = false;
  options.closeCallback = [page](QWidget* dialog) {
    castCancelledToast(page);
    if (dialog != nullptr) PexaRouter::pop(dialog, false, QVariant(false));
  };
  // A dialog that ends without a result yields an invalid QVariant, which toBool() reads as false.
  // Only an explicit true, with the page still alive, counts as acknowledged.
  const QVariant answer = co_await RouterDialog::showModalDialog(context, std::move(options));
  co_return !page.isNull() && answer.toBool();
}

// Takes the QPointer by value so that the coroutine frame keeps its own copy across the wait; the
// dialog may be closed by other means in the meantime.
QCoro::Task<> ProjectionDialog::closeBadgeThenPop(QPointer<QWidget> dialogContext) {
  auto closing = ProjectionPageServices::instance().closeProjectionIndexWindow(u"projectionIndexWindow"_s);
  co_await std::move(closing);
  if (dialogContext) PexaRouter::pop(dialogContext);
}

QCoro::Task<> ProjectionDialog::showScreenPickerDialog(QWidget* context, QList<MonitorInfo> monitors,
                                                       PickerContinue onContinue) {
  if (monitors.isEmpty()) co_return;
  QStringList titles;
  for (const MonitorInfo& monitor : monitors) titles << _pickerRowTitle(monitor);
  // Shared by the row widget, which writes it, and sureCallback, which reads it, so it must live
  // as long as those callbacks. It starts at 0 like the widget's initial selection, so continuing
  // without touching a row reports 0.
  auto selected = std::make_shared<int>(0);
  const AppLocalizations& texts = getLocalizations(context);
  QPointer<QWidget> page(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.projectionPickDesktopTitle();
  options.width = kPickerWidth;
  options.bodyPadding = QMargins(24, 16, 4, 16);
  // Rows appear in the order given, with no sorting here; callers pass the list through
  // buildScreenPickerMonitors first.
  options.bodyWidget = new ProjectionScreenWidget(titles, 0, [selected](int index) { *selected = index; });
  options.cancelText = texts.cancel();
  options.sureText = texts.projectionContinueCast();
  const auto closeBadge = [](QWidget* dialog) {
    QCoro::Task<> closing = closeBadgeThenPop(QPointer<QWidget>(dialog));
    Q_UNUSED(closing);
  };
  options.closeCallback = closeBadge;
  options.cancelCallback = closeBadge;
  options.barrierDismissible = false;
  // Unlike closeBadge, this closes only the badge windows and does not pop the dialog.
  options.onWillPop = [] {
    QCoro::Task<> closing = ProjectionPageServices::instance().closeProjectionIndexWindow(u"projectionIndexWindow"_s);
    Q_UNUSED(closing);
  };
  // Leaves the dialog open on purpose: the callback decides when to pop it, and keeps it up when
  // the choice could not be saved.
  options.sureCallback = [page, selected, onContinue](QWidget* dialog) {
    if (onContinue) onContinue(page, dialog, *selected);
  };
  co_await RouterDialog::showModalDialog(context, std::move(options));
}

QCoro::Task<> ProjectionDialog::showEndProjectionGuideDialog(QWidget* context,
                                                             std::function<void(QWidget* dialogContext)> onConfirm) {
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.projectionEndButton();
  options.content = texts.projectionEndConfirmMessage();
  options.cancelText = texts.cancel();
  options.sureText = texts.confirm();
  options.cancelCallback = [](QWidget* dialog) {
    if (dialog != nullptr) PexaRouter::pop(dialog);
  };
  // Confirming does not close the dialog here; onConfirm receives it and has to pop it, whereas
  // cancelling pops it directly.
  options.sureCallback = [onConfirm = std::move(onConfirm)](QWidget* dialog) {
    if (onConfirm) onConfirm(dialog);
  };
  co_await RouterDialog::showModalDialog(context, std::move(options));
}

QList<MonitorInfo> ProjectionDialog::_sortedByScreenIndex(QList<MonitorInfo> monitors) {
  // The stable sort keeps displays with equal indexes in the order they were reported.
  std::stable_sort(monitors.begin(), monitors.end(),
                   [](const MonitorInfo& a, const MonitorInfo& b) { return a.index < b.index; });
  return monitors;
}

// A missing title and an empty one are treated alike: with index 2, either gives the localized
// word for screen followed by " 2".
QString ProjectionDialog::_pickerRowTitle(const MonitorInfo& monitor) {
  if (monitor.title && !monitor.title->isEmpty()) return *monitor.title;
  return l10n().projectionScreen() + u' ' + QString::number(monitor.index);
}

// Works on a sorted copy and fills in each title, so the picker's own call to _pickerRowTitle
// returns these titles unchanged.
QList<MonitorInfo> ProjectionDialog::buildScreenPickerMonitors(const QList<MonitorInfo>& monitors) {
  QList<MonitorInfo> sorted = _sortedByScreenIndex(monitors);
  for (MonitorInfo& monitor : sorted) monitor.title = _pickerRowTitle(monitor);
  return sorted;
}
