#include "w8_bubble_menu.h"

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <cmath>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "bubble_menu_group_model.h"
#include "bubble_menu_item_model.h"
#include "bubble_menu_type.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "pexa_bubble_menu.h"
#include "uikit_w8.h"
#include "vn_logger.h"
#include "w8_bubble_menu_vm.h"
#include "w8_video_services.h"

using namespace Qt::Literals::StringLiterals;

// A text of the localisation tables, looked up when the toolbar draws.
#define W8_MENU_TEXT(key) [](const AppLocalizations& texts) -> std::optional<QString> { return texts.key(); }

namespace {

constexpr int kDesktopGlyph = 59229;
constexpr int kMoreGlyph = 59225;
constexpr int kEndGlyph = 59227;
constexpr int kToolGlyph = 59141;
constexpr int kEnterFullScreenGlyph = 59138;
constexpr int kExitFullScreenGlyph = 59139;
constexpr double kTitleBarHeight = 32;

W8VideoServices& menuServices() { return W8VideoServices::instance(); }

bool namesWindow(int id) { return id != 0 && id != -1; }

void detachMenu(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> running, QString place) -> QCoro::Task<> {
    try {
      co_await std::move(running);
    } catch (const std::exception& error) {
      VnLogger::error(u"[w8_bubble_menu] ["_s + place + u"] failed"_s, error);
    }
  }(std::move(task), std::move(where));
}

std::shared_ptr<BubbleMenuItemModel> entry(int id, BubbleMenuType type, BubbleMenuItemModel::TextBuilder title = {},
                                           std::optional<BubbleMenuTapType> tap = std::nullopt) {
  auto model = std::make_shared<BubbleMenuItemModel>();
  model->id = id;
  model->type = type;
  model->titleBuilder = std::move(title);
  model->tapType = tap;
  model->background = QColor(Qt::transparent);
  return model;
}

BubbleMenuGroupModel option(QVariant value, BubbleMenuItemModel::TextBuilder label) {
  BubbleMenuGroupModel group;
  group.value = std::move(value);
  group.optionLabelBuilder = std::move(label);
  return group;
}

QString fitValue(VideoDrawType mode) { return mode == VideoDrawType::auto_ ? u"自适应"_s : u"原始比例"_s; }
QString onOff(bool on) { return on ? u"开启"_s : u"关闭"_s; }

}  // namespace

W8BubbleMenu::W8BubbleMenu(QWidget* body, W8DesktopVM& desktopVM)
    : QObject(body), _desktopVM(desktopVM), _body(body) {
  _builtSourceSize = desktopVM.videoSourceSize();
  _builtFullScreen = desktopVM.bigVideoFullScreen();
  std::weak_ptr<bool> alive = _alive;
  _menuData.tapHandler = [this, alive](const std::shared_ptr<BubbleMenuItemModel>& item) {
    if (!alive.expired()) detachMenu(handlingTapEvents(item), u"handlingTapEvents"_s);
  };
  BubbleMenuData::Changes changes;
  changes.menuList = buildMenuList();
  changes.expandMenuIconList = buildExpandIcons();
  changes.bodyTitleBarHeight = getBodyTitleBarHeight(desktopVM);
  _menuData = _menuData.copyWith(changes);

  PexaBubbleMenu::Inputs inputs;
  inputs.isPc = true;
  inputs.menuData = _menuData;
  inputs.onMenuDataChanged = [this, alive](const BubbleMenuData& data) {
    if (!alive.expired()) refreshBubbleMenuData(data);
  };
  W8DesktopVM* vm = &desktopVM;
  // The anchor is kept with the size of the window it was taken in: one window of the box, shown
  // full screen on whatever screen is attached, and a fraction of another size is no place on this one.
  QPointer<QWidget> view(body);
  inputs.loadAnchor = [vm, view]() -> QCoro::Task<std::optional<BubbleAnchorPointScale>> {
    const QSize window = view ? view->window()->size() : QSize();
    auto read = vm->getBubbleMenuInfo(window);
    const std::optional<BubbleAnchorPointScale> anchor = co_await std::move(read);
    co_return anchor;
  };
  inputs.onAnchorChanged = [vm, view](const BubbleAnchorPointScale& anchor) {
    const QSize window = view ? view->window()->size() : QSize();
    [](W8DesktopVM* model, BubbleAnchorPointScale point, QSize size) -> QCoro::Task<> {
      try {
        auto write = model->setBubbleMenuInfo(point, size);
        co_await std::move(write);
      } catch (const std::exception& error) {
        VnLogger::error(u"[w8_bubble_menu] [setBubbleMenuInfo] failed"_s, error);
      }
    }(vm, anchor, window);
  };
  _toolbar = new PexaBubbleMenu(std::move(inputs), body);
  _toolbar->setObjectName(u"w8BubbleMenu"_s);
  _toolbar->raise();
  connect(&desktopVM, &W8DesktopVM::changed, this, &W8BubbleMenu::desktopChanged);
}

W8BubbleMenu::~W8BubbleMenu() { *_alive = false; }

BubbleMenuItemList W8BubbleMenu::buildMenuList() const {
  auto desktop = entry(100, BubbleMenuType::normal, W8_MENU_TEXT(rdMenuDesktop));
  desktop->iconData = PexaIconData(kDesktopGlyph);
  desktop->showArrow = true;
  desktop->subWidth = 288;
  auto sizeLabel = entry(201, BubbleMenuType::label, W8_MENU_TEXT(rdMenuScreenSize));
  auto fit = entry(202, BubbleMenuType::settingSection, {}, BubbleMenuTapType::screenSize);
  fit->value = QVariant::fromValue(_desktopVM.videoFitMode);
  fit->list = QList<BubbleMenuGroupModel>{option(QVariant::fromValue(VideoDrawType::auto_), W8_MENU_TEXT(rdMenuAuto)),
                                          option(QVariant::fromValue(VideoDrawType::origin), W8_MENU_TEXT(rdMenuOrigin))};
  fit->autoCloseMenu = false;
  auto qualityLabel = entry(205, BubbleMenuType::label, W8_MENU_TEXT(rdMenuVideoQuality));
  qualityLabel->background = QColor(Qt::black);
  auto color = entry(206, BubbleMenuType::settingSection, {}, BubbleMenuTapType::videoQualiy);
  color->value = QVariant::fromValue(_desktopVM.videoColorType);
  color->list =
      QList<BubbleMenuGroupModel>{option(QVariant::fromValue(VideoColorType::normal), W8_MENU_TEXT(rdMenuColorNormal)),
                                  option(QVariant::fromValue(VideoColorType::best), W8_MENU_TEXT(rdMenuColorBest))};
  color->autoCloseMenu = false;
  desktop->subList = {sizeLabel, fit, qualityLabel, color};

  auto more = entry(600, BubbleMenuType::normal, W8_MENU_TEXT(commonMore));
  more->iconData = PexaIconData(kMoreGlyph);
  more->showArrow = true;
  more->subWidth = 224;
  auto shot = entry(601, BubbleMenuType::normal, W8_MENU_TEXT(rdMenuScreenshot), BubbleMenuTapType::screenshot);
  auto sound = entry(602, BubbleMenuType::switches, W8_MENU_TEXT(rdMenuW8PlaySound), BubbleMenuTapType::playSound);
  sound->value = _desktopVM.playRemoteSound;
  auto mouse =
      entry(603, BubbleMenuType::switches, W8_MENU_TEXT(rdMenuW8ShowLocalMouse), BubbleMenuTapType::showLocalMouse);
  mouse->value = _desktopVM.showLocalMouse;
  more->subList = {shot, sound, mouse};

  auto end = entry(700, BubbleMenuType::normal, W8_MENU_TEXT(closeRemoteControl), BubbleMenuTapType::quit);
  end->iconData = PexaIconData(kEndGlyph);
  end->subWidth = 224;
  return {desktop, more, end};
}

BubbleMenuItemList W8BubbleMenu::buildExpandIcons() const {
  auto tool = entry(0, BubbleMenuType::normal, W8_MENU_TEXT(rdMenuDesktop), BubbleMenuTapType::menuTool);
  tool->id.reset();
  tool->tipTextBuilder = W8_MENU_TEXT(rdMenuDesktopTip);
  tool->iconData = PexaIconData(kToolGlyph);
  tool->key = std::make_shared<BubbleMenuItemKey>();
  const bool full = _desktopVM.bigVideoFullScreen();
  auto fullScreen = entry(0, BubbleMenuType::normal, W8_MENU_TEXT(fullScreen), BubbleMenuTapType::menuFullscreen);
  fullScreen->id.reset();
  fullScreen->tipTextBuilder = W8_MENU_TEXT(enterFullScreen);
  fullScreen->tipTextOnSelectedBuilder = W8_MENU_TEXT(exitFullScreen);
  fullScreen->iconData = PexaIconData(full ? kExitFullScreenGlyph : kEnterFullScreenGlyph);
  fullScreen->value = full;
  fullScreen->key = std::make_shared<BubbleMenuItemKey>();
  return {tool, fullScreen};
}

void W8BubbleMenu::desktopChanged() {
  const QSizeF source = _desktopVM.videoSourceSize();
  const bool full = _desktopVM.bigVideoFullScreen();
  if (source == _builtSourceSize && full == _builtFullScreen) return;
  _builtSourceSize = source;
  _builtFullScreen = full;
  if (_rebuildQueued) return;
  _rebuildQueued = true;
  // After the frame, as the window's own rebuild has run by then.
  QTimer::singleShot(0, this, [this] {
    _rebuildQueued = false;
    buildRdMenuList();
  });
}

void W8BubbleMenu::buildRdMenuList(bool needRefresh) {
  BubbleMenuData::Changes changes;
  changes.menuList = buildMenuList();
  changes.expandMenuIconList = buildExpandIcons();
  changes.bodyTitleBarHeight = getBodyTitleBarHeight(_desktopVM);
  refreshBubbleMenuData(_menuData.copyWith(changes), needRefresh);
}

void W8BubbleMenu::refreshBubbleMenuData(const BubbleMenuData& data, bool needRefreshSurfaceView) {
  // 1. The toolbar's own reports carry the lists it has; a rebuilt list goes back to it.
  const bool listsChanged =
      data.menuList != _toolbar->menuData().menuList || data.expandMenuIconList != _toolbar->menuData().expandMenuIconList ||
      data.bodyTitleBarHeight != _toolbar->menuData().bodyTitleBarHeight;
  _menuData = data;
  if (listsChanged) _toolbar->setMenuData(_menuData);
  // 2.
  if (needRefreshSurfaceView) {
    const QSizeF source = _desktopVM.videoSourceSize();
    const double ratio = _body ? _body->devicePixelRatioF() : 1.0;
    detachMenu(menuServices().setAspectRatio(_desktopVM.videoFitMode == VideoDrawType::auto_, int(std::lround(source.width())),
                                      int(std::lround(source.height())), int(std::lround(kTitleBarHeight * ratio))),
           u"setAspectRatio"_s);
    refreshBubbleMenuSurfaceSize(_menuData);
  }
  // 3.
  detachMenu(checkFullScreen(), u"getIsFullScreen"_s);
}

QCoro::Task<> W8BubbleMenu::checkFullScreen() {
  std::weak_ptr<bool> alive = _alive;
  auto ask = getIsFullScreen();
  const bool full = co_await std::move(ask);
  if (alive.expired()) co_return;
  // While the window and the model disagree (the window is still switching), one rebuild: each
  // rebuild checks again and would otherwise never end.
  if (full == _desktopVM.bigVideoFullScreen()) {
    _rebuiltForMismatch = false;
    co_return;
  }
  if (_rebuiltForMismatch) co_return;
  _rebuiltForMismatch = true;
  buildRdMenuList();
}

QCoro::Task<bool> W8BubbleMenu::getIsFullScreen() {
  auto ask = menuServices().isFullScreen();
  const bool full = co_await std::move(ask);
  co_return full;
}

void W8BubbleMenu::refreshBubbleMenuSurfaceSize(const BubbleMenuData& data) {
  refreshSurfaceViewSize(_desktopVM.videoFitMode, data.screenWidth, data.screenHeight, data.leftPadding,
                         data.rightPadding, data.topPadding, data.bottomPadding, _desktopVM);
}

void W8BubbleMenu::switchFitMode(VideoDrawType mode) {
  // The field changes at once; the write runs on.
  detachMenu(_desktopVM.setW8VideoFitMode(mode), u"setW8VideoFitMode"_s);
  refreshBubbleMenuSurfaceSize(_menuData);
  menuServices().trackEvent(u"远程电脑桌面_桌面"_s, u"屏幕尺寸"_s, fitValue(mode));
}

QCoro::Task<> W8BubbleMenu::handleSetVideoQuality(VideoColorType type) {
  if (type == VideoColorType::normal) {
    auto color = w8Instance().normalColor();
    co_await std::move(color);
    auto store = _desktopVM.setW8VideoColorType(VideoColorType::normal);
    co_await std::move(store);
  } else {
    auto color = w8Instance().bestColor();
    co_await std::move(color);
    auto store = _desktopVM.setW8VideoColorType(VideoColorType::best);
    co_await std::move(store);
  }
}

QCoro::Task<> W8BubbleMenu::handleSetFullScreen(bool fullScreen) {
  auto self = setFullScreen(fullScreen);
  co_await std::move(self);
  auto others = sendFullScreenMessageToFloatView(fullScreen);
  co_await std::move(others);
}

QCoro::Task<> W8BubbleMenu::setFullScreen(bool fullScreen) {
  QCborMap payload;
  payload.insert(u"full_screen"_s, fullScreen);
  auto send = menuServices().sendToSelf(u"w8MsgUpdateW8FullScreen"_s, std::move(payload));
  co_await std::move(send);
  menuServices().trackEvent(u"W0.8菜单_最大化"_s, fullScreen ? u"全屏"_s : u"退出全屏"_s, {});
}

QCoro::Task<> W8BubbleMenu::sendFullScreenMessageToFloatView(bool fullScreen) {
  auto askFloat = menuServices().floatWinId();
  const int floatId = co_await std::move(askFloat);
  auto askBadge = menuServices().circleFloatWinId();
  const int badgeId = co_await std::move(askBadge);
  if (namesWindow(floatId)) {
    auto hide = menuServices().hideWindow(floatId);
    co_await std::move(hide);
  }
  if (!namesWindow(badgeId)) co_return;
  if (fullScreen) {
    auto hide = menuServices().hideWindow(badgeId);
    co_await std::move(hide);
  } else {
    auto show = menuServices().showWindowOnRoot(badgeId);
    co_await std::move(show);
  }
}

QCoro::Task<> W8BubbleMenu::handlingTapEvents(std::shared_ptr<BubbleMenuItemModel> item) {
  std::weak_ptr<bool> alive = _alive;
  const BubbleMenuTapType tap = item->tapType.value_or(BubbleMenuTapType::menuTool);
  const QString title = item->titleDisplay(getLocalizations(_body.data())).value_or(QString());
  VnLogger::debug(u"[w8_bubble_menu] [handlingTapEvents] menuModel:"_s + title + u" tapType:"_s +
                  QString::number(int(tap)) + u" value:"_s + item->value.toString());
  switch (tap) {
    case BubbleMenuTapType::screenSize: {
      VideoDrawType mode = _desktopVM.videoFitMode;
      if (item->value.metaType() == QMetaType::fromType<VideoDrawType>()) {
        mode = item->value.value<VideoDrawType>();
        switchFitMode(mode);
      }
      menuServices().trackEvent(u"W0.8"_s, u"W0.8远程桌面_桌面_尺寸"_s, fitValue(mode));
      co_return;
    }
    case BubbleMenuTapType::menuFullscreen: {
      const bool value = !_desktopVM.bigVideoFullScreen();
      _desktopVM.setBigVideoFullScreen(value);
      auto run = handleSetFullScreen(value);
      co_await std::move(run);
      if (alive.expired()) co_return;
      menuServices().track(value ? u"W0.8远程桌面_全屏"_s : u"W0.8远程桌面_退出全屏"_s);
      co_return;
    }
    case BubbleMenuTapType::videoQualiy: {
      const bool normal = item->value.metaType() == QMetaType::fromType<VideoColorType>() &&
                          item->value.value<VideoColorType>() == VideoColorType::normal;
      auto run = handleSetVideoQuality(normal ? VideoColorType::normal : VideoColorType::best);
      co_await std::move(run);
      if (alive.expired()) co_return;
      menuServices().trackEvent(u"W0.8"_s, u"W0.8远程桌面_桌面_画面质量"_s, normal ? u"色彩稍弱"_s : u"色彩佳"_s);
      co_return;
    }
    case BubbleMenuTapType::playSound: {
      auto toggle = _desktopVM.setPlayRemoteSound();
      const bool now = _desktopVM.playRemoteSound;
      auto play = w8Instance().playRemoteSound(now);
      co_await std::move(play);
      co_await std::move(toggle);
      if (alive.expired()) co_return;
      menuServices().trackEvent(u"W0.8"_s, u"W0.8远程桌面_更多_播放对方设备声音"_s, onOff(now));
      co_return;
    }
    case BubbleMenuTapType::showLocalMouse: {
      auto toggle = _desktopVM.setShowLocalMouse();
      const bool now = _desktopVM.showLocalMouse;
      menuServices().trackEvent(u"W0.8"_s, u"W0.8远程桌面_更多_显示本地鼠标"_s, onOff(now));
      co_await std::move(toggle);
      co_return;
    }
    case BubbleMenuTapType::screenshot: {
      detachMenu(
          // The helper outlives the toolbar while the capture runs.
          [](std::shared_ptr<ScreenshotHelper> helper) -> QCoro::Task<> {
            auto cut = helper->handleCutScreen(desktopkey());
            co_await std::move(cut);
          }(_screenshot),
          u"handleCutScreen"_s);
      menuServices().track(u"W0.8远程桌面_更多_截屏"_s);
      co_return;
    }
    case BubbleMenuTapType::quit: {
      detachMenu(menuServices().hide(), u"hide"_s);
      detachMenu(w8Instance().setLedStatus(0), u"setLedStatus"_s);
      auto askBadge = menuServices().circleFloatWinId();
      const int badge = co_await std::move(askBadge);
      if (namesWindow(badge)) {
        auto show = menuServices().showWindowOnRoot(badge);
        co_await std::move(show);
      }
      if (alive.expired()) co_return;
      if (_desktopVM.playRemoteSound) {
        auto sound = w8Instance().playRemoteSound(false);
        co_await std::move(sound);
      }
      menuServices().track(u"W0.8远程桌面_结束远控"_s);
      co_return;
    }
    default:
      VnLogger::debug(u"[w8_bubble_menu] [handlingTapEvents] unhandle type, tabType="_s + QString::number(int(tap)));
      co_return;
  }
}
