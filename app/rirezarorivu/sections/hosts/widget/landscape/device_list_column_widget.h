#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "device_column_type.h"

class PexaIconButton;
class QVBoxLayout;

// The table's columns from a stored choice: the name column, then each stored name that matches an
// offered column, skipping empty and repeated entries.
QList<DeviceColumnType> deviceListColumnsOf(const QString& stored);
// The stored choice of the signed-in account as the table's columns; the first time, when nothing
// is stored yet, "memo,operate" is stored and used.
QCoro::Task<QList<DeviceColumnType>> loadDeviceListColumns();

// The header button that opens the column menu of the host table.
class DeviceListColumnWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 32;
  static constexpr int kMenuWidth = 160;
  static constexpr int kMenuHeight = 262;
  static constexpr int kMenuDelayMs = 200;

  explicit DeviceListColumnWidget(std::function<void()> onColumnsChanged, QWidget* parent = nullptr);
  ~DeviceListColumnWidget() override;

  PexaIconButton* button() const { return _button; }
  void openMenu();

  // QWidget
  QSize sizeHint() const override;

 private:
  std::function<void()> _onColumnsChanged;
  PexaIconButton* _button = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceListColumnWidget)
};

// The column menu's content: one tickable entry per optional column. A toggle stores the ticked
// columns in the order they were ticked and tells the device page. Names in the stored text that
// match no column stay in it.
class DeviceListColumnListWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kEntryHeight = 36;

  explicit DeviceListColumnListWidget(std::function<void()> onColumnsChanged, QWidget* parent = nullptr);
  ~DeviceListColumnListWidget() override;

  const QStringList& tickedList() const { return _tickedList; }
  // The columns offered, in menu order (the group column only with group management).
  const QList<DeviceColumnType>& entries() const { return _entries; }
  QWidget* entryWidget(DeviceColumnType column) const;
  void toggle(DeviceColumnType column);
  QCoro::Task<> load();

 private:
  void redraw();

  std::function<void()> _onColumnsChanged;
  QStringList _tickedList;
  QList<DeviceColumnType> _entries;
  QVBoxLayout* _column = nullptr;
  QList<QWidget*> _entryWidgets;

  Q_DISABLE_COPY_MOVE(DeviceListColumnListWidget)
};
