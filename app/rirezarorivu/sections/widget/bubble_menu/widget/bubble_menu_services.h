#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_data.h"
#include "bubble_menu_type.h"

class ChangeFullScreenProvider;
class QWidget;

// What the toolbar hands the PC menu when its menu tool opens it.
struct BubbleMenuPcOpenArguments {
  double bodyTitleBarHeight = 0;
  bool isFullScreen = false;
  QSizeF menuExpandSize;
  bool isForceCol = false;
  bool isForceRow = false;
  bool rootPCMenu = true;
  MenuOutTpye menuOutType = MenuOutTpye::none;
};

// The cascading PC menu that an anchor around the bubble opens beside it.
class BubbleMenuPcController {
 public:
  virtual ~BubbleMenuPcController() = default;
  virtual bool isOpen() const = 0;
  virtual void open(const BubbleMenuPcOpenArguments& arguments) = 0;
  virtual void close() = 0;
  // The toolbar's data was replaced while the menu may be open: its open rows show the new values.
  virtual void menuDataChanged(const BubbleMenuData& data) { (void)data; }
};

// The side sheet of a touch layout.
class BubbleMenuMobileController {
 public:
  virtual ~BubbleMenuMobileController() = default;
  virtual bool isOpen() const = 0;
  virtual void open() = 0;
  virtual void close() = 0;
};

// The calls the floating toolbar makes into the rest of the program, so that tests and scenes can
// stand in for them. The defaults are the real owners, or pending placeholders where the owner is
// not built yet.
class BubbleMenuServices {
 public:
  // What the menu anchors tell the toolbar.
  struct MenuHandlers {
    std::function<void()> onOpen;
    std::function<void()> onClose;
  };
  // The system cursor kinds the toolbar asks for.
  enum class Cursor { basic, click, forbidden };

  virtual ~BubbleMenuServices() = default;

  static BubbleMenuServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<BubbleMenuServices> services);

  // The PC menu anchor for `bubble` (the menus of `data`); none while it cannot open menus.
  virtual std::shared_ptr<BubbleMenuPcController> pcMenuAnchor(QWidget* bubble, const BubbleMenuData& data,
                                                               MenuHandlers handlers);
  virtual std::shared_ptr<BubbleMenuMobileController> mobileMenuAnchor(QWidget* bubble, const BubbleMenuData& data,
                                                                       MenuHandlers handlers);
  // The content of the panel of controls for a mobile host, a child of `parent`: its menus report
  // opening and closing to `handlers` and open away from the side `bubbleOffset` (the toolbar's
  // corner) is nearer to.
  virtual QWidget* mobileHostPanel(QWidget* parent, const BubbleMenuData& data, std::function<void()> closeRootMenu,
                                   MenuHandlers handlers, QPointF bubbleOffset);
  // {"deviceWidth", "deviceHeight"} of the monitor showing `window`, in physical pixels.
  virtual QCoro::Task<QVariantMap> fullScreenMetrics(QWidget* window);
  virtual ChangeFullScreenProvider* fullScreenProvider();
  virtual void setSystemCursor(Cursor cursor);
  // One usage event of the toolbar's page.
  virtual void track(const QString& action, const QString& value);
  // One usage event of another page (the menus' rows).
  virtual void trackPage(const QString& clientPage, const QString& action);
};
