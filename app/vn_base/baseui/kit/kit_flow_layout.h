#pragma once

#include <QtCore/QList>
#include <QtWidgets/QLayout>

namespace vn::kit {

// Items in a row (Qt::Horizontal) or a column (Qt::Vertical), in order, starting a new run when
// the space runs out. Each item keeps its size hint; no gaps besides the items' own margins.
class KitFlowLayout final : public QLayout {
 public:
  explicit KitFlowLayout(Qt::Orientation direction, QWidget* parent = nullptr);
  ~KitFlowLayout() override;

  Qt::Orientation direction() const { return _direction; }

  // QLayout
  void addItem(QLayoutItem* item) override;
  int count() const override { return int(_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return _direction == Qt::Horizontal; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect` (only measures when `apply` is false); the extent used along the
  // cross direction.
  int arrange(const QRect& rect, bool apply) const;

  Qt::Orientation _direction;
  QList<QLayoutItem*> _items;

  Q_DISABLE_COPY_MOVE(KitFlowLayout)
};

}  // namespace vn::kit
