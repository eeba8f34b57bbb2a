#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

namespace vn::toolkit {
class Timer;
}

// Hides a session window's title bar in full screen and lets it float in when the pointer rests
// on the top pixel row for a second; it goes again at once when the pointer leaves the title's
// area. Outside full screen the title bar is shown as it is.
//
// While the title is hidden only the top row takes the pointer, so the content under the title's
// area keeps its hover; once the pointer reached that row the whole area is the title's, as it is
// while the title shows.
class FullScreenTitleFloatingWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRestMs = 1000;

  struct Options {
    bool isFullScreen = false;
    // In full screen, whether a floating title exists at all.
    bool showFloatingTitle = true;
    // The title bar; taken over.
    QWidget* child = nullptr;
  };

  explicit FullScreenTitleFloatingWidget(Options options, QWidget* parent = nullptr);
  ~FullScreenTitleFloatingWidget() override;

  void setOptions(Options options);
  bool isTitleVisible() const { return _visible; }
  bool isShowPending() const;

  void delayVisible();
  void invisibleNow();
  void onTapDown();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool floats() const { return _options.isFullScreen && _options.showFloatingTitle; }
  void apply();
  void setVisibleNow(bool visible);
  void updateHitArea();

  Options _options;
  bool _visible = false;
  bool _pointerReachedTop = false;
  std::unique_ptr<vn::toolkit::Timer> _showTimer;

  Q_DISABLE_COPY_MOVE(FullScreenTitleFloatingWidget)
};
