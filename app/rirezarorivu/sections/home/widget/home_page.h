#pragma once

#include <QtCore/QMap>
#include <QtWidgets/QWidget>

#include <functional>

#include "destination_handler_type.h"

class HomeWidget;
class QStackedWidget;

// One page of the frame's stack: its index and its page.
struct PageViewMapModel {
  int index = 0;
  HomeWidget* page = nullptr;
};

// The route table's "/home" page: the navigation rail, a thin divider and a stack of home pages,
// one per destination it offers (home, device, setup, projection). Selecting `enterprise` on the
// rail keeps the current page.
class HomePage final : public QWidget {
  Q_OBJECT

 public:
  // Makes the rail in place of PexaNavigationRail (tests): the current destination and the
  // selection callback.
  using RailBuilder = std::function<QWidget*(DestinationHandlerType current,
                                             std::function<void(DestinationHandlerType)> onSelected, QWidget* parent)>;
  static void setRailBuilderForTest(RailBuilder builder);

  explicit HomePage(QWidget* parent = nullptr);
  ~HomePage() override;

  DestinationHandlerType current() const { return _current; }
  bool railExtended() const { return _railExtended; }
  QWidget* rail() const { return _rail; }
  QWidget* divider() const { return _divider; }
  QStackedWidget* stack() const { return _stack; }
  const QMap<DestinationHandlerType, PageViewMapModel>& pageMap() const { return _pages; }

  void selectDestination(DestinationHandlerType type);
  void toggleRail();

 private:
  DestinationHandlerType _current = DestinationHandlerType::home;
  QMap<DestinationHandlerType, PageViewMapModel> _pages;
  bool _railExtended = false;
  QWidget* _rail = nullptr;
  QWidget* _divider = nullptr;
  QStackedWidget* _stack = nullptr;
};

// A page whose widgets read the window's theme as they are made, made once the host sits under a
// theme: the index page builds its first destination before it is put into the window.
class HomeDeferredPage final : public QWidget {
 public:
  using Builder = std::function<QWidget*(QWidget* host)>;
  HomeDeferredPage(Builder builder, QWidget* parent = nullptr);
  // The page once made, none before.
  QWidget* page() const { return _page; }

 protected:
  bool event(QEvent* event) override;

 private:
  void _tryBuild();
  void _retryWhileShown();
  Builder _builder;
  QWidget* _page = nullptr;
};
