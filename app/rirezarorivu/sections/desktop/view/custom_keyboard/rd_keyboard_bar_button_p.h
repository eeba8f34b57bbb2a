#pragma once
// The pill buttons of the keyboard's tab bar: a fill, a border, a glyph or a text, and the
// pointer's down, up and tap.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"

class RdKeyboardBarButton final : public QWidget {
  Q_OBJECT

 public:
  struct Look {
    QSize size;
    double radius = 16;
    std::optional<QColor> fill;
    std::optional<QColor> border;
    PexaIconData glyph;
    double glyphSize = 0;
    QString text;
    double textSize = 12;
  };

  explicit RdKeyboardBarButton(Look look, QWidget* parent = nullptr);
  ~RdKeyboardBarButton() override;

  void setLook(Look look);
  const Look& look() const { return _look; }

  std::function<void()> onPointerDown;
  std::function<void()> onPointerUp;  // also on cancel
  std::function<void()> onTap;

  // QWidget
  QSize sizeHint() const override { return _look.size; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Look _look;
  bool _down = false;

  Q_DISABLE_COPY_MOVE(RdKeyboardBarButton)
};
