/*
 * Turns a caller's options into a modal page and hands back the task that carries its result. The
 * modal dialog entry takes the caller's own builder or wraps the standard alert in one, then joins
 * the general dialog entry. From there router mode goes through the root delegate, and the other
 * mode pushes a page record on a navigator found from the context. When neither is found, a
 * warning is logged and the caller gets PexaPageResult::none(). The installed alert builder is one
 * process-wide setting, read each time a standard alert is built.
 */
#include "router_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>

#include "pexa_navigator.h"
#include "pexa_route.h"
#include "pexa_router.h"
#include "stand_by_alert_dialog.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Constructed on the first call, so an install made during another unit's static initialisation
// already finds it. It holds an empty function until something is installed.
RouterDialog::AlertDialogBuilder& installedAlertDialog() {
  static RouterDialog::AlertDialogBuilder builder;
  return builder;
}

// The caller's widgets for the standard dialog: handed over to the first build; whatever was never
// shown (the lock refused the dialog) is deleted with the dialog's page.
class CallerWidgets final {
 public:
  // The order here fixes the indexes for take(): 0 header, 1 centre, 2 body, 3 foot.
  CallerWidgets(QWidget* header, QWidget* centre, QWidget* body, QWidget* foot)
      : _widgets{header, centre, body, foot} {}
  // A widget with a parent belongs to that parent and is left alone; one destroyed elsewhere has
  // already turned its QPointer null.
  ~CallerWidgets() {
    for (const QPointer<QWidget>& widget : _widgets) {
      if (widget && widget->parent() == nullptr) delete widget.data();
    }
  }
  // Each widget once; none for a widget that already went to a dialog.
  QWidget* take(int index) {
    QPointer<QWidget>& widget = _widgets[size_t(index)];
    QWidget* taken = widget && widget->parent() == nullptr ? widget.data() : nullptr;
    // Emptying the slot gives a second build null here and puts the widget out of the destructor's
    // reach, so from now on the dialog that received it has to own it.
    widget.clear();
    return taken;
  }

 private:
  std::array<QPointer<QWidget>, 4> _widgets;
  Q_DISABLE_COPY_MOVE(CallerWidgets)
};

// An empty callback stays empty, so the dialog can still test whether there is anything to run.
// The context is held weakly: a callback that runs after the context was deleted gets null instead
// of a dangling pointer.
std::function<void()> withContext(const DialogContextCallback& callback, QWidget* context) {
  if (!callback) return {};
  QPointer<QWidget> dialog(context);
  return [callback, dialog] { callback(dialog.data()); };
}

// The builder is a std::function and may be copied, so all copies share one widget holder; the
// widgets that were never parented are deleted when the last copy goes.
PexaDialogBuilder standardBuilder(RouterDialog::ModalDialogOptions options) {
  auto widgets = std::make_shared<CallerWidgets>(options.headerWidget, options.centerModalWidget,
                                                 options.bodyWidget, options.footWidget);
  // Cleared before the options move into the lambda, so that the holder is the only way to reach
  // the widgets.
  options.headerWidget = options.centerModalWidget = options.bodyWidget = options.footWidget = nullptr;
  return [options = std::move(options), widgets](QWidget* context) -> QWidget* {
    // Runs before the alert exists: the callback gets the context, but cannot find the dialog's
    // content in it yet.
    if (options.onBuilt) options.onBuilt(context);
    PexaAlertDialogValues values;
    values.context = context;
    // A missing title becomes an empty string, whereas the content, width and button texts stay
    // optional so that the dialog can tell "not given" from "empty".
    values.title = options.title.value_or(QString());
    values.showCloseButton = options.showCloseButton;
    values.width = options.width;
    values.height = options.height;
    values.content = options.content;
    values.bodyPadding = options.bodyPadding;
    values.cancelText = options.cancelText;
    values.sureText = options.sureText;
    values.onCancel = withContext(options.cancelCallback, context);
    values.onSure = withContext(options.sureCallback, context);
    values.onClose = withContext(options.closeCallback, context);
    values.headerWidget = widgets->take(0);
    values.centerModalWidget = widgets->take(1);
    values.bodyWidget = widgets->take(2);
    values.footWidget = widgets->take(3);
    values.bgColor = options.bgColor;
    values.showCancelBtn = options.showCancelBtn;
    values.showSureBtn = options.showSureBtn;
    values.showDontRemind = options.showDontRemind;
    values.dontRemindText = options.dontRemindText;
    values.dontRemindValue = options.dontRemindValue;
    values.onDontRemindChanged = options.onDontRemindChanged;
    values.isRouterMode = options.isRouterMode;
    // The header and the button row are always on for this path; the single buttons still follow
    // their own flags and texts.
    values.showHeader = true;
    values.showButtons = true;
    QWidget* alert = RouterDialog::buildAlertDialog(values, context);
    // A back request only tells the caller; the dialog always closes.
    const std::function<void()> onWillPop = options.onWillPop;
    return new PexaPopScope(alert, [onWillPop] {
      if (onWillPop) onWillPop();
      return true;
    }, context);
  };
}

}  // namespace

// Affects alerts built from now on; those already built keep their widget.
void RouterDialog::installAlertDialog(AlertDialogBuilder builder) { installedAlertDialog() = std::move(builder); }

// An installed builder may decline by returning null; the stand-by then takes its place, so
// callers always get a widget.
QWidget* RouterDialog::buildAlertDialog(const PexaAlertDialogValues& values, QWidget* parent) {
  if (installedAlertDialog()) {
    if (QWidget* alert = installedAlertDialog()(values, parent)) return alert;
  }
  return new StandByAlertDialog(values, parent);
}

QCoro::Task<QVariant> RouterDialog::showDialog(PexaDialogBuilder builder, const QWidget* context) {
  return showDialog(std::move(builder), context, DialogOptions{});
}

// The name, the lock and the barrier's top inset count only in router mode. The other path gives
// its page no inset and an empty name, and consults no lock here.
QCoro::Task<QVariant> RouterDialog::showDialog(PexaDialogBuilder builder, const QWidget* context,
                                               DialogOptions options) {
  if (options.isRouterMode) {
    PexaRouterDelegate* root = PexaRouter::getRootRouterDelegate(context);
    if (root == nullptr) {
      VnLogger::warning(u"[router_dialog] [showDialog] no router above the caller; "_s + options.name + u" not shown"_s);
      return PexaPageResult::none();
    }
    return root->showDialog(std::move(builder), options.barrierColor, options.barrierDismissible,
                            options.barrierTopInset, options.name, options.useLock);
  }
  PexaNavigator* navigator = PexaNavigator::of(context, options.useRootNavigator);
  if (navigator == nullptr) {
    VnLogger::warning(u"[router_dialog] [showDialog] no navigator above the caller"_s);
    return PexaPageResult::none();
  }
  // Shared, because the record is still needed after the push to fetch its future.
  auto record = std::make_shared<DialogPage>(std::move(builder), options.barrierDismissible, options.barrierColor,
                                             0.0, QString());
  navigator->pushPagelessRoute(record);
  return record->result().future();
}

QCoro::Task<QVariant> RouterDialog::showModalBottomSheet(std::optional<QColor> backgroundColor,
                                                         PexaDialogBuilder builder, const QWidget* context) {
  return showModalBottomSheet(backgroundColor, std::move(builder), context, BottomSheetOptions{});
}

// Follows the two paths of showDialog, but the sheet's options have no name, lock or root
// navigator flag, so outside router mode the navigator is looked up with the default of
// PexaNavigator::of.
QCoro::Task<QVariant> RouterDialog::showModalBottomSheet(std::optional<QColor> backgroundColor,
                                                         PexaDialogBuilder builder, const QWidget* context,
                                                         BottomSheetOptions options) {
  if (options.isRouterMode) {
    PexaRouterDelegate* root = PexaRouter::getRootRouterDelegate(context);
    if (root == nullptr) {
      VnLogger::warning(u"[router_dialog] [showModalBottomSheet] no router above the caller"_s);
      return PexaPageResult::none();
    }
    return root->showModalBottomSheet(backgroundColor, options.barrierColor, std::move(builder),
                                      options.clipBehavior, options.constraints, options.isDismissible,
                                      options.isScrollControlled);
  }
  PexaNavigator* navigator = PexaNavigator::of(context);
  if (navigator == nullptr) {
    VnLogger::warning(u"[router_dialog] [showModalBottomSheet] no navigator above the caller"_s);
    return PexaPageResult::none();
  }
  auto record = std::make_shared<ModalBottomSheetPage>(std::move(builder), backgroundColor, options.clipBehavior,
                                                       options.constraints, options.barrierColor,
                                                       options.isScrollControlled, options.isDismissible);
  navigator->pushPagelessRoute(record);
  return record->result().future();
}

QCoro::Task<QVariant> RouterDialog::showModalDialog(const QWidget* context, ModalDialogOptions options) {
  // All of these are copied out before `options` is moved from below. The name is not set, so the
  // page keeps the default "/dialog".
  DialogOptions dialog;
  dialog.barrierTopInset = 0.0;
  dialog.barrierColor = options.barrierColor.value_or(QColor(Qt::transparent));
  dialog.barrierDismissible = options.barrierDismissible;
  dialog.useRootNavigator = true;
  dialog.useLock = options.useLock;
  dialog.isRouterMode = options.isRouterMode;
  PexaDialogBuilder builder;
  if (options.builder) {
    // Only this member is moved out, so the four widget pointers can still be read. The holder
    // below lives until the end of the branch and then deletes those that have no parent.
    builder = std::move(options.builder);
    // The standard dialog's widgets have no place beside the caller's own content.
    const CallerWidgets unused(options.headerWidget, options.centerModalWidget, options.bodyWidget,
                               options.footWidget);
  } else {
    builder = standardBuilder(std::move(options));
  }
  return showDialog(std::move(builder), context, dialog);
}
