#pragma once

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class PexaButton;
class PexaIconButton;

// The title bar of a notice window: the product logo, a title and, at the end, the close mark or
// the "Collapse" button. A drag anywhere on the bar starts a window drag. The close mark acts only
// for the local mouse (a failing test counts as local); "Collapse" acts for any click.
// What a notice gives its title bar as `onDragStart`: a move of its own window (by id) with the
// pointer, whose end reaches the notice as the window message "onDragEnd". Nothing without a host.
std::function<void()> ubwWindowDragStart(qint64 windowId);

class UbwTitleBarBadgeWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool showClose = true;
    bool showTrailing = true;
    std::function<void()> onClose;
    std::function<void()> onCollapse;
    std::optional<QString> title;  // none: the product title
    std::function<void()> onDragStart;
  };

  explicit UbwTitleBarBadgeWidget(Options options, QWidget* parent = nullptr);

  QString titleText() const;
  PexaIconButton* closeMark() const { return _close; }
  PexaButton* collapseButton() const { return _collapse; }

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void retranslate();
  void tapClose();

  Options _options;
  QLabel* _title = nullptr;
  PexaIconButton* _close = nullptr;
  PexaButton* _collapse = nullptr;
  std::optional<QPoint> _pressAt;
  bool _dragging = false;
};
