#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// Two edge buttons over the session area that switch the remote Mac's desktop (Space) to the left
// or the right. The layer covers the whole area but takes the pointer only on its two buttons;
// it shows nothing unless the host is a Mac.
class MacOsDesktopSwitchButtons final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonWidth = 16;
  static constexpr int kButtonHeight = 36;

  struct Options {
    std::function<bool()> isMacHost;
    // `left`: the desktop on the left; otherwise the one on the right.
    std::function<void(bool left)> onSwitch;
  };

  explicit MacOsDesktopSwitchButtons(Options options, QWidget* parent = nullptr);
  ~MacOsDesktopSwitchButtons() override;

  // Follows the host's platform; call when it may have changed.
  void refresh();
  QWidget* leftButton() const;
  QWidget* rightButton() const;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  class EdgeButton;
  void place();

  Options _options;
  EdgeButton* _left = nullptr;
  EdgeButton* _right = nullptr;

  Q_DISABLE_COPY_MOVE(MacOsDesktopSwitchButtons)
};
