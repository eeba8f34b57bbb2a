#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "host_detail_item_view_model.h"

class QLabel;

// One card of a host's detail panel: the label over the value and, at the end, the copy glyph or
// the arrow of an editable row. The whole card takes the tap.
class DeviceDetailCardItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCopyGlyph = 59049;
  static constexpr int kArrowGlyph = 58969;

  DeviceDetailCardItemWidget(QString label, QString value, std::function<void()> onTap, int trailingGlyph,
                             QWidget* parent = nullptr);
  ~DeviceDetailCardItemWidget() override;

  QString label() const;
  QString value() const;
  // 0: none.
  int trailingGlyph() const { return _glyph; }

 protected:
  // QWidget
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _onTap;
  int _glyph = 0;
  QLabel* _label = nullptr;
  QLabel* _value = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceDetailCardItemWidget)
};

// The card rows of a host's detail panel. A copy row of the partner ID puts an invitation with the
// ID on the clipboard; an edit row of an editable panel hands the row to the embedding panel.
class DeviceDetailBaseWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    // TrackLog.sendDataAnalysisEvent.
    std::function<void(const QString& page, const QString& action)> track;
    // PexaToast "Copied" at the top of the window, 56 below its top edge, in the root overlay.
    std::function<void(QWidget* context, const QString& text, double top)> showToast;
  };
  static Hooks& hooks();

  DeviceDetailBaseWidget(HostDetailItems items, bool editable,
                         std::function<void(const HostDetailItemViewModel&)> editCallback, bool hideEditIcon,
                         QWidget* parent = nullptr);
  ~DeviceDetailBaseWidget() override;

  QList<DeviceDetailCardItemWidget*> cards() const;

 private:
  void tapped(const HostDetailItemViewModel& item);

  HostDetailItems _items;
  bool _editable;
  std::function<void(const HostDetailItemViewModel&)> _editCallback;

  Q_DISABLE_COPY_MOVE(DeviceDetailBaseWidget)
};
