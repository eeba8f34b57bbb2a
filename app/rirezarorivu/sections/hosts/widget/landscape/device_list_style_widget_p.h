#pragma once

// The cells and columns of the host table, apart so that tests can read what a cell shows.

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "device_column_type.h"

class DeviceListStyleWidget;
class OperationItemWidget;
class VNHost;

namespace device_list_style {

// The text of a cell: one line, cut with an ellipsis when it does not fit and then shown whole in
// the tooltip.
class CellText final : public QLabel {
  Q_OBJECT

 public:
  CellText(QString text, QWidget* parent);
  const QString& fullText() const { return _full; }
  void setFullText(QString text);
  bool isElided() const { return _elided; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refit();
  QString _full;
  bool _elided = false;
};

// One cell of a scrolling column for the host at a row.
class HostCell final : public QWidget {
  Q_OBJECT

 public:
  HostCell(DeviceListStyleWidget& table, DeviceColumnType column, std::shared_ptr<VNHost> host, int index,
           bool curvedRight, QWidget* parent);
  ~HostCell() override;

  DeviceColumnType column() const { return _column; }
  const std::shared_ptr<VNHost>& host() const { return _host; }
  int index() const { return _index; }
  bool curvedRight() const { return _curvedRight; }
  QColor background() const;
  QColor textColor() const;
  QColor glyphColor() const;
  CellText* text() const { return _text; }
  void refreshFlags();
  // Shows the host's value anew: the same host can have had its name or remark changed.
  void refreshText();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  DeviceListStyleWidget& _table;
  DeviceColumnType _column;
  std::shared_ptr<VNHost> _host;
  int _index;
  bool _curvedRight;
  CellText* _text = nullptr;
  QWidget* _glyph = nullptr;

  Q_DISABLE_COPY_MOVE(HostCell)
};

// A column: its 36-px title, then the cells of the rows in view at the table's shared vertical
// offset. Cells are made for the rows in view only and kept while they stay in view.
class ColumnView final : public QWidget {
  Q_OBJECT

 public:
  ColumnView(DeviceListStyleWidget& table, DeviceColumnType column, QString title, bool alignEnd, bool curvedRight,
             QWidget* parent);
  ~ColumnView() override;

  DeviceColumnType column() const { return _column; }
  QLabel* title() const { return _title; }
  bool curvedRight() const { return _curvedRight; }
  // Drops every cell (the hosts changed).
  void clearCells();
  // Places the rows in view at the table's offset, making the missing ones.
  void syncRows();
  void refreshFlags();
  QWidget* cellAt(int index) const { return _cells.value(index); }
  int cellCount() const { return static_cast<int>(_cells.size()); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QWidget* makeCell(int index);

  DeviceListStyleWidget& _table;
  DeviceColumnType _column;
  bool _curvedRight;
  QLabel* _title = nullptr;
  QWidget* _rows = nullptr;
  QHash<int, QWidget*> _cells;

  Q_DISABLE_COPY_MOVE(ColumnView)
};

}  // namespace device_list_style
