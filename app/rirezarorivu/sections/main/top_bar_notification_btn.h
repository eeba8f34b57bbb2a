#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "window_management.h"

class NavigatorNotifier;
class TopBarViewModel;

namespace vn::kit {
class KitInteraction;
class KitHoverTooltip;
}

// The bell in the top bar's right-hand group: opens the message centre (or asks a signed-out user
// to sign in), shows a red dot while the account has unread notices, and runs the daily refresh
// whenever the main window gains the focus or is restored.
class TopBarNotificationBtn final : public QWidget, public vn::toolkit::WindowManagementListener {
  Q_OBJECT

 public:
  static constexpr int kSize = 32;
  static constexpr int kDotSize = 6;
  static constexpr int kDotTop = 6;
  static constexpr int kDotRight = 7;

  explicit TopBarNotificationBtn(std::function<void()> onTap = {}, QWidget* parent = nullptr);
  ~TopBarNotificationBtn() override;

  void handleClickBtn();
  bool isSelected() const;
  bool showsDot() const;
  // Where the unread dot is painted, in the button's coordinates.
  static QRect dotRect();
  TopBarViewModel* viewModel() const;

  // WindowManagementListener
  void onWindowFocus() override;
  void onWindowRestore() override;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void readViewModel();
  void showLoginGuideDialog();

  std::function<void()> _onTap;
  QPointer<TopBarViewModel> _viewModel;
  QPointer<NavigatorNotifier> _notifier;
  vn::kit::KitInteraction* _interaction = nullptr;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(TopBarNotificationBtn)
};
