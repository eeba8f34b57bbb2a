#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "app_list_icon_mixin.h"
#include "vn_host_quick_app.h"

// One cell of the quick-app strip: a 40 by 40 hover area with the app's icon in its centre. The
// icon is the online picture of a real app, the bundled picture of a placeholder, or the default
// icon when the app names none. A tap hands the app to the callback.
class AppItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBox = 40;

  struct Options {
    VNHostQuickApp app;
    std::function<void(const VNHostQuickApp&)> onTap;
    bool isNetworkIcon = true;
    bool dimmed = false;
    int iconSize = AppListIconMixin::kIconSize;
  };

  explicit AppItemWidget(Options options, QWidget* parent = nullptr);
  ~AppItemWidget() override;

  const VNHostQuickApp& app() const { return _options.app; }
  bool isHovered() const { return _hovered; }
  QWidget* icon() const { return _icon; }
  QColor highlightColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  QWidget* _icon = nullptr;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(AppItemWidget)
};
