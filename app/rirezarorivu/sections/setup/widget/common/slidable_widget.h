#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

// A swipeable list row: the caller's content on a rounded band (faint blue when selected), and a
// delete action a quarter of the row wide that a drag to the left draws out from the right edge.
// A tap on the row calls `onTap` (or closes the drawn-out row); a tap on the action closes the row
// and calls `onDelete`. The content is taken over.
class SlidableWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 60;
  static constexpr int kGapBelow = 12;
  static constexpr QRgb kDeleteColor = 0xFFF53661;
  static constexpr int kSettleMs = 150;

  struct Options {
    QString key;
    bool selected = false;
    std::function<void()> onTap;
    std::function<void()> onDelete;
    QWidget* content = nullptr;
  };

  explicit SlidableWidget(Options options, QWidget* parent = nullptr);

  const QString& key() const { return _key; }
  // How far the content is drawn aside, 0 (closed) to actionWidth() (open).
  int offset() const { return _offset; }
  int actionWidth() const { return width() / 4; }
  bool isOpen() const { return _offset > 0 && !_settling; }
  bool isSettling() const { return _settling; }
  QLabel* actionLabel() const { return _action; }
  void close();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setOffset(int offset);
  void settleTo(int target);
  void place();

  QString _key;
  bool _selected;
  std::function<void()> _onTap;
  std::function<void()> _onDelete;
  QWidget* _band = nullptr;
  QLabel* _action = nullptr;
  int _offset = 0;
  int _pressX = 0;
  int _pressOffset = 0;
  bool _pressed = false;
  bool _dragged = false;
  bool _settling = false;
  QPointer<QVariantAnimation> _animation;
};
