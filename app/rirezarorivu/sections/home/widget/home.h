#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "ad/ad_engine.h"
#include "client_connect_view_model.h"
#include "home_view_model.h"
#include "ubw_group_item_models.h"

class HomeFastcodeSwicthWidget;
class HomeFastcodeWidget;
class QScrollArea;
class QVBoxLayout;

namespace vn::toolkit {
class Timer;
}

// The list the status bar of connected controllers fills; the home page only provides it.
class HomeData final {
 public:
  HomeData() = delete;
  static std::shared_ptr<UbwGroupItemList>& dataList();
};

// Opens the ad sub-window (title, the ad) in place of the badge window creator (tests).
using HomeAdWindowOpener = std::function<void(const QString& title, const AdvertisementInfo& ad)>;

// The home tab of the main window: this device's remote-assist row, ID and code, the partner
// entry and the history in one centred column, the service-link hint and the controllers' bar
// along the bottom. Shows the same layout signed in or not. 60 seconds after it was made it asks
// the ad engine for the start-up pop-up.
class HomeWidget final : public QWidget {
  Q_OBJECT

 public:
  using SignInCallback = std::function<void(QWidget* context, bool value)>;
  using PanelBuilder = std::function<QWidget*(HomeWidget& page, QWidget* parent)>;

  static constexpr int kTopGap = 40;
  static constexpr int kHistoryGap = 24;
  static constexpr int kColumnMaxWidth = 592;
  static constexpr int kSideMargin = 24;
  static constexpr int kBottomGap = 12;
  static constexpr int kStatusBarWidth = 640;
  static constexpr int kStatusBarMaxHeight = 220;
  static constexpr qint64 kPopupAdDelayMs = 60000;
  static constexpr qint64 kFocusDelayMs = 100;
  static constexpr char16_t kPopupPosition[] = u"VN_UIKIT_STARTUP_POP";

  explicit HomeWidget(SignInCallback onSignIn = {}, QWidget* parent = nullptr);
  ~HomeWidget() override;

  // Replace the partner-code panel and the history (tests), or give the controllers' bar.
  static void setPartnerPanelBuilder(PanelBuilder builder);
  static void setHistoryPanelBuilder(PanelBuilder builder);
  static void setCtrlStatusBarBuilder(PanelBuilder builder);
  static void setAdWindowOpener(HomeAdWindowOpener opener);

  HomeViewModel* home() const { return _home; }
  double lastLayoutWidth() const { return _lastWidth; }
  QWidget* column() const { return _column; }
  HomeFastcodeSwicthWidget* switchRow() const { return _switchRow; }
  HomeFastcodeWidget* fastcode() const { return _fastcode; }
  QWidget* partnerPanel() const { return _partner; }
  QWidget* historyPanel() const { return _history; }
  QWidget* statusHint() const { return _hint; }
  QWidget* statusBarBox() const { return _statusBar; }
  bool hintVisible() const;
  // The ad timer fired (tests reach it through the time seam).
  void popupAdTick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeOverlays();
  void updateHint();
  void requestPartnerFocus();

  SignInCallback _onSignIn;
  QPointer<HomeViewModel> _home;
  QPointer<ClientConnectViewModel> _connect;
  double _lastWidth = 320;
  QScrollArea* _scroll = nullptr;
  QWidget* _column = nullptr;
  HomeFastcodeSwicthWidget* _switchRow = nullptr;
  HomeFastcodeWidget* _fastcode = nullptr;
  QWidget* _partner = nullptr;
  QWidget* _history = nullptr;
  QWidget* _hint = nullptr;
  QWidget* _statusBar = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _adTimer;
  std::unique_ptr<vn::toolkit::Timer> _focusTimer;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
