#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class PexaThemeExtension;
class QLabel;

namespace host_widget_parts {

inline constexpr int kBackGlyph = 59006;
inline constexpr int kChevronGlyph = 58969;

// A square glyph that reports a left click; painted in the theme's main text colour unless
// given one, with the theme's hover fill under the pointer.
class GlyphButton final : public QWidget {
  Q_OBJECT

 public:
  GlyphButton(int glyph, int size, std::function<void()> onTap, QWidget* parent = nullptr);
  ~GlyphButton() override;

  int glyph() const { return _glyph; }
  void setGlyph(int glyph);
  void setColor(std::optional<QColor> color);
  void setHoverFill(bool hoverFill) { _hoverFill = hoverFill; }
  // Turned over (an arrow pointing the other way).
  void setFlipped(bool flipped);
  bool isFlipped() const { return _flipped; }
  void click();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int _glyph;
  std::function<void()> _onTap;
  std::optional<QColor> _color;
  bool _hovered = false;
  bool _hoverFill = true;
  bool _flipped = false;

  Q_DISABLE_COPY_MOVE(GlyphButton)
};

// The look in effect above `widget`; the engine's root look while the widget stands outside any
// themed window (a page built before the router shows it).
const PexaThemeExtension& themeOf(const QWidget* widget);

// Runs `task` to its end without waiting for it; an exception is logged after `where`.
void runDetached(QCoro::Task<> task, QString where);

// A plain-text label at `pixelSize`, named for tests and photographs.
QLabel* textLabel(const QString& name, const QString& text, int pixelSize, QWidget* parent, bool bold = false);

}  // namespace host_widget_parts
