#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

// A tip above the keyboard: a text, or a child shown as it is, in a 38-high rounded box in the
// theme's tip colours, as wide as its content.
class RdKeyboardTipWidget final : public QWidget {
  Q_OBJECT

 public:
  RdKeyboardTipWidget(std::optional<QString> text, QWidget* child, QWidget* parent = nullptr);
  ~RdKeyboardTipWidget() override;

  std::optional<QString> text() const { return _text; }
  QWidget* child() const { return _child; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFont textFont() const;

  std::optional<QString> _text;
  QPointer<QWidget> _child;

  Q_DISABLE_COPY_MOVE(RdKeyboardTipWidget)
};
