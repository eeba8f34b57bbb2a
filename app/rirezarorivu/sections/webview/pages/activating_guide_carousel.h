#pragma once

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

namespace vn::toolkit {
class Timer;
}

// The step pictures of a cellular device's activation, one page at a time in a 290 by 195 box
// with rounded corners: 2000 pages that repeat the pictures, opened at page 1000, so the user can
// swipe either way. Every 3 seconds after the last page change it slides to the next page in
// 300 ms (ease in and out); a swipe moves a page too and starts the 3 seconds again. All timing
// runs on the app's time seam.
class ActivatingGuideCarousel final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPageCount = 2000;
  static constexpr int kInitialPage = 1000;
  static constexpr int kIntervalMs = 3000;
  static constexpr int kSlideMs = 300;
  static constexpr QSize kSize{290, 195};
  static constexpr qreal kRadius = 8;

  // `images` are asset paths ("assets/images/…"); at least one.
  ActivatingGuideCarousel(QColor background, QStringList images, QWidget* parent = nullptr);
  ~ActivatingGuideCarousel() override;

  int currentPage() const { return _page; }
  // The page shown, fractional while sliding.
  double position() const { return _position; }
  // The picture of the current page (an index into the images).
  int shownImage() const;
  bool isSliding() const { return bool(_frame); }

  // Slides to `page` (clamped to the pages) as a finished swipe does.
  void animateToPage(int page);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void restartAutoPlay();
  void tick();
  void frame();
  void setPage(int page);

  QColor _background;
  QStringList _images;
  QList<QPixmap> _pictures;
  int _page = kInitialPage;
  double _position = kInitialPage;
  double _slideFrom = kInitialPage;
  int _slideTo = kInitialPage;
  qint64 _slideStart = 0;
  std::unique_ptr<vn::toolkit::Timer> _autoPlay;
  std::unique_ptr<vn::toolkit::Timer> _frame;
  std::optional<double> _dragFrom;
  double _dragStartPosition = kInitialPage;

  Q_DISABLE_COPY_MOVE(ActivatingGuideCarousel)
};
