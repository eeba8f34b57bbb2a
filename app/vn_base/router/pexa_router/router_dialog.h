#pragma once

#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "dialog_page.h"

class QWidget;

// Runs with the dialog's context: the widget its content was built under.
using DialogContextCallback = std::function<void(QWidget* dialogContext)>;

// The values the router hands to the app's standard alert dialog (PexaAlertDialog of the UI kit).
// A button is meant to show only when its flag is set and its text is given; the actions are
// empty when the caller gave no callback. The widgets are taken over by the dialog.
struct PexaAlertDialogValues {
  QWidget* context = nullptr;
  QString title;
  std::optional<QString> content;
  bool showCloseButton = true;
  std::optional<qreal> width;
  qreal height = 0.0;
  std::optional<QMargins> bodyPadding;
  std::optional<QString> cancelText;
  std::optional<QString> sureText;
  std::function<void()> onCancel;
  std::function<void()> onSure;
  std::function<void()> onClose;
  QWidget* centerModalWidget = nullptr;
  QWidget* headerWidget = nullptr;
  QWidget* bodyWidget = nullptr;
  QWidget* footWidget = nullptr;
  std::optional<QColor> bgColor;
  bool showCancelBtn = true;
  bool showSureBtn = true;
  bool showDontRemind = false;
  std::optional<QString> dontRemindText;
  bool dontRemindValue = false;
  std::function<void(bool)> onDontRemindChanged;
  bool isRouterMode = true;
  bool showHeader = true;
  bool showButtons = true;
};

// Dialogs and bottom sheets of the app. In router mode (the default) they are pages pushed on the
// root delegate of the caller's context: above every page of that delegate, subject to its open
// lock, found and closed by name ("/dialog" unless named otherwise) with PexaRouter::hideDialog.
// Otherwise they are shown on the caller's navigator outside its stack.
class RouterDialog final {
 public:
  struct DialogOptions {
    QColor barrierColor = Qt::transparent;
    bool barrierDismissible = true;
    qreal barrierTopInset = 0.0;
    bool isRouterMode = true;
    QString name = QStringLiteral("/dialog");
    bool useLock = true;
    bool useRootNavigator = true;
  };

  struct BottomSheetOptions {
    std::optional<QColor> barrierColor;
    std::optional<PexaClip> clipBehavior;
    std::optional<PexaBoxConstraints> constraints;
    bool isDismissible = true;
    bool isRouterMode = true;
    bool isScrollControlled = false;
  };

  // The standard alert dialog built from named options; with `builder` only the builder's content
  // is shown and the options of the standard dialog are not used.
  struct ModalDialogOptions {
    PexaDialogBuilder builder;
    std::optional<QString> title;
    std::optional<QString> content;
    QWidget* headerWidget = nullptr;
    QWidget* centerModalWidget = nullptr;
    QWidget* bodyWidget = nullptr;
    QWidget* footWidget = nullptr;
    std::optional<QMargins> bodyPadding;
    std::optional<QColor> bgColor;
    std::optional<qreal> width;
    qreal height = 0.0;
    bool showCloseButton = true;
    DialogContextCallback closeCallback;
    bool showCancelBtn = true;
    std::optional<QString> cancelText;
    DialogContextCallback cancelCallback;
    bool showSureBtn = true;
    std::optional<QString> sureText;
    DialogContextCallback sureCallback;
    bool showDontRemind = false;
    std::optional<QString> dontRemindText;
    bool dontRemindValue = false;
    std::function<void(bool)> onDontRemindChanged;
    DialogContextCallback onBuilt;
    // Told of a back request that is about to close the dialog; it cannot keep it open.
    std::function<void()> onWillPop;
    std::optional<QColor> barrierColor;
    bool barrierDismissible = true;
    bool useLock = true;
    bool isRouterMode = true;
  };

  // Makes the standard alert dialog's widget under `parent`.
  using AlertDialogBuilder = std::function<QWidget*(const PexaAlertDialogValues& values, QWidget* parent)>;

  RouterDialog() = delete;

  static QCoro::Task<QVariant> showDialog(PexaDialogBuilder builder, const QWidget* context, DialogOptions options);
  static QCoro::Task<QVariant> showDialog(PexaDialogBuilder builder, const QWidget* context);
  static QCoro::Task<QVariant> showModalBottomSheet(std::optional<QColor> backgroundColor, PexaDialogBuilder builder,
                                                    const QWidget* context, BottomSheetOptions options);
  static QCoro::Task<QVariant> showModalBottomSheet(std::optional<QColor> backgroundColor, PexaDialogBuilder builder,
                                                    const QWidget* context);
  static QCoro::Task<QVariant> showModalDialog(const QWidget* context, ModalDialogOptions options);

  // The UI kit installs PexaAlertDialog here; an empty builder puts the plain stand-by back.
  static void installAlertDialog(AlertDialogBuilder builder);
  static QWidget* buildAlertDialog(const PexaAlertDialogValues& values, QWidget* parent);
};
