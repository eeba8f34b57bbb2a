#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

// Paints `color` behind its content while the pointer is over it (file manager menu rows). New
// parameters from the owner clear the colour until the pointer moves again.
class ResponseBgColorWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Taken over by the widget; it fills the widget.
    QWidget* child = nullptr;
    QColor color;
  };

  explicit ResponseBgColorWidget(Options options, QWidget* parent = nullptr);
  ~ResponseBgColorWidget() override;

  void setOptions(Options options);
  // The colour painted now; none at rest.
  std::optional<QColor> currentColor() const { return _current; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setCurrent(std::optional<QColor> color);

  Options _options;
  std::optional<QColor> _current;

  Q_DISABLE_COPY_MOVE(ResponseBgColorWidget)
};
