#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace vn::kit {
class KitAnimation;
}

enum class PexaPopupDirection { ltr };

// A side panel laid over a page: the page stays, the panel slides in from the left edge over it in
// 350 ms, and while it is out a clear barrier over the rest of the page calls onClose on a tap.
// The owner holds isShow and sets it; the barrier goes at once when it turns false, while the
// panel slides out.
class PexaPopup final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Both taken over.
    QWidget* body = nullptr;
    QWidget* popup = nullptr;
    bool isShow = false;
    // How far the hidden panel is moved out of view.
    double width = 320;
    PexaPopupDirection direction = PexaPopupDirection::ltr;
    std::function<void()> onClose;
  };

  explicit PexaPopup(Options options, QWidget* parent = nullptr);
  ~PexaPopup() override;

  void setShow(bool isShow);
  bool isShow() const { return _options.isShow; }
  // The barrier while shown.
  QWidget* barrier() const;
  QWidget* panel() const { return _panel; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  Options _options;
  QWidget* _barrier = nullptr;
  QWidget* _panel = nullptr;
  std::unique_ptr<vn::kit::KitAnimation> _slide;

  Q_DISABLE_COPY_MOVE(PexaPopup)
};
