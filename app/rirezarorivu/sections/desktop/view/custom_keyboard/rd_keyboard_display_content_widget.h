#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "keyboard_display_content.h"

// A key face: the icon and the texts of a KeyboardDisplayContent, stacked and centred or side by
// side and spread evenly, grey while disabled, in the selected colour while selected in selection
// mode. The icon turns by `iconRotation` radians about its centre.
class RdKeyboardDisplayContentWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    KeyboardDisplayContent content;
    bool selectable = false;
    bool enabled = true;
    bool isSelected = false;
    std::optional<double> fontSize;
    std::optional<QColor> selectedColor;
    std::optional<QColor> color;
    std::optional<KeyboardLayoutDirection> layoutDirection;
    std::optional<double> iconRotation;
  };

  // One part of the face as it is drawn, in drawing order.
  struct Part {
    bool isIcon = false;
    PexaIconData icon;
    QString text;
    int maxLines = 1;
    QFont font;
    double lineHeight = 1.2;
    QColor color;
    double iconSize = 0;
  };

  explicit RdKeyboardDisplayContentWidget(Options options, QWidget* parent = nullptr);
  ~RdKeyboardDisplayContentWidget() override;

  void setOptions(Options options);
  const Options& options() const { return _options; }
  // What the face draws now, in order.
  QList<Part> parts() const;
  KeyboardLayoutDirection direction() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QSizeF partSize(const Part& part, double maxWidth) const;

  Options _options;

  Q_DISABLE_COPY_MOVE(RdKeyboardDisplayContentWidget)
};
