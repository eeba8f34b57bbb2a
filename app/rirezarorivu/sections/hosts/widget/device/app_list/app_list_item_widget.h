#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "vn_host_quick_app.h"

class QLabel;

// One row of the full quick-app list: the icon, the name and, while the pointer is over the row,
// the pin toggle. A pinned app's row stands on the card colour. A tap on the row hands the app to
// the tap callback, a tap on the toggle to the pin callback only.
class AppListItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;
  static constexpr int kIconSize = 24;
  static constexpr int kPinGlyph = 59257;
  static constexpr int kUnpinGlyph = 59256;

  struct Options {
    VNHostQuickApp app;
    std::function<void(const VNHostQuickApp&)> onTap;
    std::function<void(const VNHostQuickApp&)> onPin;
  };

  explicit AppListItemWidget(Options options, QWidget* parent = nullptr);
  ~AppListItemWidget() override;

  const VNHostQuickApp& app() const { return _options.app; }
  bool isHovered() const { return _hovered; }
  // The pin toggle, shown only while hovered.
  QWidget* pinToggle() const { return _pin; }
  QColor backgroundColor() const;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setHovered(bool hovered);

  Options _options;
  QWidget* _pin = nullptr;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(AppListItemWidget)
};
