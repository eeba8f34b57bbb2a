#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "host_detail_item_view_model.h"

class QLabel;

// One information row: the label over the value; the value sits on a highlight while selected.
class DeviceDetailNormalItemWidget final : public QWidget {
  Q_OBJECT

 public:
  DeviceDetailNormalItemWidget(QString label, QString value, QWidget* parent = nullptr);
  ~DeviceDetailNormalItemWidget() override;

  QString value() const;
  QLabel* valueLabel() const { return _value; }
  bool isSelected() const { return _selected; }
  void setSelected(bool selected);

 Q_SIGNALS:
  void valueDoubleClicked();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* _value = nullptr;
  bool _selected = false;

  Q_DISABLE_COPY_MOVE(DeviceDetailNormalItemWidget)
};

// The information rows of a host, none editable. Double-clicking a value copies it and selects
// its row, or clears the selection when the row was selected; a tap elsewhere clears it.
class DeviceDetailInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    // PexaToast "Copied" with the default placement.
    std::function<void(QWidget* context, const QString& text)> showToast;
  };
  static Hooks& hooks();

  explicit DeviceDetailInfoWidget(HostDetailItems items, QWidget* parent = nullptr);
  ~DeviceDetailInfoWidget() override;

  std::optional<int> selectedIndex() const { return _selected; }
  QList<DeviceDetailNormalItemWidget*> rows() const { return _rows; }
  void clearSelection();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void doubleClicked(int index);

  QList<DeviceDetailNormalItemWidget*> _rows;
  std::optional<int> _selected;

  Q_DISABLE_COPY_MOVE(DeviceDetailInfoWidget)
};
