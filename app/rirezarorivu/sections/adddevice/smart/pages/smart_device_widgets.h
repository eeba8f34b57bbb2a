#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

namespace smart_widgets {

// A text in a theme role; `accent` draws it in the brand colour.
QLabel* text(const QString& words, double size, QWidget* parent, bool medium = false, bool secondary = false,
             bool accent = false);

// A line of text followed directly by a tappable link in the accent colour with a hand cursor.
class TextWithLink final : public QWidget {
  Q_OBJECT

 public:
  TextWithLink(const QString& text, const QString& link, std::function<void()> onTap, QWidget* parent = nullptr);
  QLabel* textLabel() const { return _text; }
  QLabel* linkLabel() const { return _link; }

 private:
  QLabel* _text = nullptr;
  QLabel* _link = nullptr;
};

// The Bluetooth rune in a round badge; orange for the empty view, the accent colour otherwise.
class BluetoothBadge final : public QWidget {
  Q_OBJECT

 public:
  BluetoothBadge(int diameter, QColor ground, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor _ground;
};

// A small round light with rays, the indicator-light symbol.
class LightSymbol final : public QWidget {
  Q_OBJECT

 public:
  LightSymbol(int size, QColor color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor _color;
};

// A painted chevron pointing forward.
class ForwardArrow final : public QWidget {
  Q_OBJECT

 public:
  explicit ForwardArrow(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A whole-area tap target.
class Tappable : public QWidget {
  Q_OBJECT

 public:
  explicit Tappable(std::function<void()> onTap, QWidget* parent = nullptr);
  void tap();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> _onTap;
};

// `words` broken into at most `lines` lines of `width`, the last one cut with an ellipsis.
QString elidedLines(const QString& words, const QFont& font, int width, int lines);

// The bar of these pages: a back arrow and the title centred.
QWidget* appBar(const QString& title, std::function<void()> onBack, QWidget* parent);

// A label that keeps its whole text and shows as much of it as `lines` lines of its width hold.
class ElidedLabel final : public QLabel {
  Q_OBJECT

 public:
  ElidedLabel(const QString& words, int lines, QWidget* parent = nullptr);
  const QString& fullText() const { return _full; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString _full;
  int _lines = 2;
};

// The spinner above "Scanning...".
QWidget* scanningIndicator(QWidget* parent);
// The orange badge above "No nearby devices found," and its "Rescan" link.
QWidget* emptyView(std::function<void()> onRescan, QWidget* parent);

}  // namespace smart_widgets

// The scan header's hint: one message at a time, turning every 5 s unless held, followed by the
// "Can't find any devices?" link.
class ScanScrollText final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTurnMs = 5000;
  static constexpr int kSlideMs = 300;

  ScanScrollText(QStringList messages, bool held, std::function<void()> onLink, QWidget* parent = nullptr);
  ~ScanScrollText() override;

  void setHeld(bool held);
  bool isHeld() const { return _held; }
  int index() const { return _index; }
  bool isTurning() const;
  QString shownMessage() const;
  QLabel* linkLabel() const { return _line->linkLabel(); }

 private:
  void startTimer();
  void refresh();

  QStringList _messages;
  bool _held = false;
  int _index = 0;
  QTimer* _timer = nullptr;
  smart_widgets::TextWithLink* _line = nullptr;
  QVariantAnimation* _slide = nullptr;
  QString _shown;
};

// A rounded card with the Bluetooth badge, title over subtitle and a forward arrow; tappable.
class _BluetoothCard final : public smart_widgets::Tappable {
  Q_OBJECT

 public:
  _BluetoothCard(const QString& title, const QString& subtitle, std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
