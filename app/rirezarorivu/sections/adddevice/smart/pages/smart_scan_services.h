#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

// What the smart-hardware scan pages reach outside themselves: the root page's dialogs, toasts,
// the router, the browser and the code scanner. The defaults are the real owners; tests replace
// what they watch.
class SmartScanServices {
 public:
  virtual ~SmartScanServices() = default;

  // The Bluetooth permission dialog: Cancel closes it, OK closes it and runs `onOk`.
  virtual void showPermissionDialog(std::function<void()> onOk);
  // "What if no hardware is found?" with its three lines; resolves once it is closed. The list's
  // own reminder has Cancel and OK, the header link's only OK.
  virtual QCoro::Task<> showNotFoundDialog(bool withCancel);
  // A toast; a null context means the app's root context.
  virtual void toast(QWidget* context, const QString& text);
  // A named route pushed from `context`; resolves when it leaves.
  virtual QCoro::Task<QVariant> pushNamed(const QWidget* context, QString name, QVariant arguments);
  virtual void pop(const QWidget* context);
  virtual QCoro::Task<> openBrowser(QString url);
  // The code scanner with the SIM gate; resolves once it has finished.
  virtual QCoro::Task<> pushSimQrScan(QWidget* context);

  // Where the dialogs go: the app's root page.
  virtual QWidget* dialogRoot();

  static SmartScanServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<SmartScanServices> services);
};
