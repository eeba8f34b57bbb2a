#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_item_model.h"

// The toolbar data of one session: the menu lists, the window geometry the toolbar last reported
// and the owner's tap hook. The owner makes it and replaces it by copies; items are shared between
// the copies by reference.
struct BubbleMenuData {
  using TapHandler = std::function<void(const std::shared_ptr<BubbleMenuItemModel>&)>;

  // The toolbar's window is not wider than high.
  bool screenPortrait = false;
  // The toolbar's window in logical pixels, and its safe-area paddings.
  double screenWidth = 0;
  double screenHeight = 0;
  double topPadding = 0;
  double bottomPadding = 0;
  double leftPadding = 0;
  double rightPadding = 0;
  // The root menu's width.
  double menuWidth = 160;
  BubbleMenuItemList menuList;
  // The icons of the expanded bar.
  BubbleMenuItemList expandMenuIconList;
  TapHandler tapHandler;
  // The toolbar showing this data (it registers itself when it starts); it answers the invokable
  // refreshMenuList() and closeMenuList().
  QPointer<QObject> menuState;
  // The toolbar's orientation as it last reported it.
  bool isForceRow = false;
  bool isForceCol = false;
  // The controls of the panel shown for a mobile host.
  BubbleMenuItemList controlMobileBottonList;
  bool isFullScreen = false;
  // The session window's title bar over the remote picture.
  double bodyTitleBarHeight = 0;
  // False: the forbidden cursor shows when the pointer leaves the toolbar.
  bool enableControl = true;
  // One-shot: the toolbar's next build closes the open PC menu.
  bool shouldCloseMenu = false;

  struct Changes {
    std::optional<bool> screenPortrait;
    std::optional<double> screenWidth;
    std::optional<double> screenHeight;
    std::optional<double> topPadding;
    std::optional<double> bottomPadding;
    std::optional<double> leftPadding;
    std::optional<double> rightPadding;
    std::optional<BubbleMenuItemList> menuList;
    std::optional<BubbleMenuItemList> expandMenuIconList;
    std::optional<bool> isForceRow;
    std::optional<bool> isForceCol;
    std::optional<BubbleMenuItemList> controlMobileBottonList;
    std::optional<bool> isFullScreen;
    std::optional<double> bodyTitleBarHeight;
    std::optional<bool> enableControl;
    std::optional<bool> shouldCloseMenu;
  };

  // A new record: each given change replaces its field, the rest is copied, except
  // `shouldCloseMenu`, which is false unless given (the request is one-shot).
  BubbleMenuData copyWith(const Changes& changes = {}) const;

  // {"screenPortrait", "screenWidth", "screenHeight", "topPadding", "bottomPadding", "leftPadding",
  // "rightPadding", "isForceRow", "isForceCol", "isFullScreen", "bodyTitleBarHeight"}, in that order.
  QCborMap toJson() const;
  // That map as text: "{screenPortrait: false, screenWidth: 1280.0, ...}".
  QString toString() const;

  // Hands a tap to the owner's handler; nothing without one.
  void handlingTapEvents(const std::shared_ptr<BubbleMenuItemModel>& item) const;
  // Asks the registered toolbar to refresh or close its menus; nothing without one.
  void refreshMenu() const;
  void closeMenu() const;
};
