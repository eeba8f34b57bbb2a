#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

#include "pexa_router_delegate.h"
class QWidget;

namespace vn::app {

class MainWindow;

// The main window's root: it holds the root router delegate ("rootDelegate", page "/root" with
// the root page) and runs the rest of the main window's start in its fixed order.
class AppWrapper final : public QObject {
  Q_OBJECT

 public:
  // Wraps every page of the frameless window (drag at the edges, resize); its owner installs it.
  using PageFrame = std::function<QWidget*(QWidget* page, QWidget* parent)>;

  AppWrapper(QStringList args, MainWindow* window);
  ~AppWrapper() override;

  static void setPageFrame(PageFrame frame);
  static AppWrapper* current();

  PexaRouterDelegate* rootDelegate() const { return _rootDelegate; }
  // The window's content: the root delegate's view inside the page frame.
  QWidget* buildContent(QWidget* parent);
  // Ends when every awaited step of the start has run (a failing step ends it with its error).
  QCoro::Task<> initData();

 private:
  QStringList _args;
  QPointer<MainWindow> _window;
  QPointer<PexaRouterDelegate> _rootDelegate;

  Q_DISABLE_COPY_MOVE(AppWrapper)
};

}  // namespace vn::app
