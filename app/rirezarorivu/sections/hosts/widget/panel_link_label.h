#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

#include <functional>

// A text link of a host panel: one colour, another under the mouse, a click runs the callback.
class PanelLinkLabel final : public QLabel {
  Q_OBJECT

 public:
  PanelLinkLabel(const QString& text, QColor color, QColor hoverColor, std::function<void()> onTap,
                 QWidget* parent = nullptr);
  ~PanelLinkLabel() override;

  // The colour it shows now.
  QColor currentColor() const;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintIn(QColor color);

  QColor _color;
  QColor _hoverColor;
  std::function<void()> _onTap;

  Q_DISABLE_COPY_MOVE(PanelLinkLabel)
};
