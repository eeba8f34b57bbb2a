#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "pexa_router_delegate.h"

namespace vn::app {

// The page "/root" of the main window: it starts the tray and hosts the second router level,
// "homeDelegate", whose one page is the index page "/index". The home delegate is the one whose
// navigator is the engine's root context.
class RootPage final : public QWidget {
  Q_OBJECT

 public:
  using PageBuilder = std::function<QWidget*(QWidget* parent)>;

  explicit RootPage(QWidget* parent = nullptr);
  ~RootPage() override;

  // The index page's screen; until its owner installs one, "/index" shows the page of a route
  // without a screen.
  static void setIndexPageBuilder(PageBuilder builder);

  PexaRouterDelegate* homeDelegate() const { return _homeDelegate; }

 private:
  QPointer<PexaRouterDelegate> _homeDelegate;

  Q_DISABLE_COPY_MOVE(RootPage)
};

}  // namespace vn::app
