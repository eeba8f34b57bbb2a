#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>

#include <qcoro/qcorotask.h>

#include <memory>

#include "bubble_menu_data.h"
#include "screenshot_helper.h"
#include "w8_desktop_vm.h"

class PexaBubbleMenu;
class QWidget;

// The box's items on the video window's floating toolbar: the fit and colour modes, the remote
// sound, the local cursor, full screen and the end of the session. It keeps the window's aspect
// ratio lock and the surface size in step with the toolbar's view of the window and stores where
// the user leaves the toolbar ("w8_menu_info").
class W8BubbleMenu final : public QObject {
  Q_OBJECT

 public:
  // The toolbar is a child of `body`, the video area below the title bar.
  W8BubbleMenu(QWidget* body, W8DesktopVM& desktopVM);
  ~W8BubbleMenu() override;

  PexaBubbleMenu* toolbar() const { return _toolbar; }
  const BubbleMenuData& menuData() const { return _menuData; }
  ScreenshotHelper& screenshotHelper() const { return *_screenshot; }

  // The toolbar's callback with new menu data (size or paddings changed).
  void refreshBubbleMenuData(const BubbleMenuData& data, bool needRefreshSurfaceView = true);
  void buildRdMenuList(bool needRefresh = true);
  QCoro::Task<> handlingTapEvents(std::shared_ptr<BubbleMenuItemModel> item);
  void switchFitMode(VideoDrawType mode);
  QCoro::Task<> handleSetVideoQuality(VideoColorType type);
  QCoro::Task<> handleSetFullScreen(bool fullScreen);
  QCoro::Task<> setFullScreen(bool fullScreen);
  QCoro::Task<> sendFullScreenMessageToFloatView(bool fullScreen);
  QCoro::Task<bool> getIsFullScreen();
  void refreshBubbleMenuSurfaceSize(const BubbleMenuData& data);

 private:
  BubbleMenuItemList buildMenuList() const;
  BubbleMenuItemList buildExpandIcons() const;
  void desktopChanged();
  QCoro::Task<> checkFullScreen();

  W8DesktopVM& _desktopVM;
  QPointer<QWidget> _body;
  BubbleMenuData _menuData;
  PexaBubbleMenu* _toolbar = nullptr;
  QSizeF _builtSourceSize;
  bool _builtFullScreen = false;
  bool _rebuildQueued = false;
  bool _rebuiltForMismatch = false;
  std::shared_ptr<ScreenshotHelper> _screenshot = std::make_shared<ScreenshotHelper>();
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
