#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class RdKeyboardBarButton;
class RemoteDesktopVM;

// The landscape keyboard's switch of the combination mode in the tab bar: "Combination Mode" in
// a 100 x 32 frosted pill, blue while on. Switching off keeps the selected modifiers.
class RdCombinationsButtonWidget final : public QWidget {
  Q_OBJECT

 public:
  RdCombinationsButtonWidget(std::shared_ptr<RemoteDesktopVM> viewModel, std::function<void(bool)> onChanged,
                             QWidget* parent = nullptr);
  ~RdCombinationsButtonWidget() override;

  RdKeyboardBarButton* button() const { return _button; }
  // Follows the view model's mode.
  void refresh();

 private:
  std::weak_ptr<RemoteDesktopVM> _viewModel;
  std::function<void(bool)> _onChanged;
  RdKeyboardBarButton* _button = nullptr;

  Q_DISABLE_COPY_MOVE(RdCombinationsButtonWidget)
};
