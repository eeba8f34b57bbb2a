#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class TopBarViewModel;

namespace vn::kit {
class KitInteraction;
}

// The search entry of the top bar: a rounded box with the placeholder, a flexible gap and the
// one-line text ad at its right end. A tap opens the host search (the bar has no field of its own).
class TopBarSearchBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 32;
  static constexpr int kRadius = 6;
  static constexpr int kAdMaxWidth = 204;
  static constexpr double kPlaceholderSize = 12;

  TopBarSearchBar(TopBarViewModel* viewModel, std::function<void()> onTap, QWidget* parent = nullptr);
  ~TopBarSearchBar() override;

  QString placeholder() const;
  // The engine's view of the ad shown now; none while the slot is empty.
  QWidget* adView() const { return _adView; }
  bool isHovered() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuildAd();
  void placeAd();

  QPointer<TopBarViewModel> _viewModel;
  std::function<void()> _onTap;
  vn::kit::KitInteraction* _interaction = nullptr;
  QWidget* _adView = nullptr;

  Q_DISABLE_COPY_MOVE(TopBarSearchBar)
};
