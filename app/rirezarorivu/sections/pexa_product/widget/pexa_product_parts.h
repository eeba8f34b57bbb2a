#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Small painted pieces the partner-product dialogs share: they draw themselves, so no font on the
// machine decides whether they show.
namespace pexa_parts {

inline QColor errorColor() { return QColor::fromRgb(0xF5, 0x3F, 0x3F); }
inline QColor alertColor() { return QColor::fromRgb(0xFF, 0x7D, 0x00); }
inline QColor linkColor() { return QColor::fromRgb(0x16, 0x5D, 0xFF); }

// A round glyph button: "close" (a cross, red while hovered), "copy" (two sheets) or "error" and
// "warning" (a filled circle with an exclamation mark, not clickable). Its accessible name is
// `name`, so tests and readers find it.
class Glyph final : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { close, copy, error, warning, plus };
  Glyph(Kind kind, int size, const QString& name, QWidget* parent = nullptr);

  std::function<void()> onTap;
  bool isHovered() const { return _hovered; }
  void setColor(QColor color) {
    _color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Kind _kind;
  bool _hovered = false;
  QColor _color;
};

// A ring that turns while it is shown.
class Spinner final : public QWidget {
  Q_OBJECT

 public:
  explicit Spinner(int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int _timer = 0;
  int _angle = 0;
};

// A line under a field: the error glyph and the text in the error colour, cut with an ellipsis.
QWidget* errorLine(const QString& text, const QString& name, QWidget* parent);

// The standard alert dialog over `context` with a title, a text and two buttons: resolves to true
// for `sureText`, false for `cancelText` and none when it was closed otherwise (its close button,
// a tap outside when allowed).
struct AlertAsk {
  QString title;
  QString content;
  QString cancelText;
  QString sureText;
  bool showCloseButton = true;
  bool showCancel = true;
  bool barrierDismissible = false;
  // The black scrim at 54 %; false leaves the router's transparent barrier.
  bool darkBarrier = true;
  // The body in place of `content`, built under the dialog.
  std::function<QWidget*(QWidget* parent)> body;
};
QCoro::Task<std::optional<bool>> askAlert(const QWidget* context, AlertAsk ask);

// Puts `text` on the clipboard and toasts `copied` in the middle of the window.
void copyWithToast(QWidget* context, const QString& text);

}  // namespace pexa_parts
