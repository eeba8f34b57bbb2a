#pragma once

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>

// Small parts the connect screen's step views share: a tappable text, an asset picture and the
// bordered box of possible reasons.

// A text that reacts to a tap (press and release inside it) with a hand cursor.
class PluginTapLabel final : public QLabel {
  Q_OBJECT

 public:
  PluginTapLabel(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
  // Runs the tap as a click would.
  void tap();

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _onTap;
  bool _pressed = false;

  Q_DISABLE_COPY_MOVE(PluginTapLabel)
};

// A picture of "assets/images/<name>@3x.png" at a fixed size; without the file it draws its kind
// (a broken link for the network picture, a crossed circle for the others), so the view never
// shows a hole.
class PluginAssetPicture final : public QWidget {
  Q_OBJECT

 public:
  PluginAssetPicture(const QString& assetName, int size, QWidget* parent = nullptr);

  QString assetName() const { return _assetName; }
  bool assetLoaded() const { return !_pixmap.isNull(); }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _assetName;
  QPixmap _pixmap;

  Q_DISABLE_COPY_MOVE(PluginAssetPicture)
};

// The bordered box of possible reasons: 330 wide, radius 8, padded 32 left and right and 12 above
// and below; an optional heading line 20 high, 4 above the reasons (line height 1.6).
class PluginReasonsBox final : public QWidget {
  Q_OBJECT

 public:
  PluginReasonsBox(const QString& heading, const QString& reasons, int minimumHeight, QWidget* parent = nullptr,
                   double reasonsSize = 14);

  QLabel* heading() const { return _heading; }
  QLabel* reasons() const { return _reasons; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* _heading = nullptr;
  QLabel* _reasons = nullptr;

  Q_DISABLE_COPY_MOVE(PluginReasonsBox)
};

// The connect screens' link colour.
inline QColor pluginLinkColor() { return QColor(0xFF3773F5u); }
// The reasons text as rich text with its line breaks kept, about 1.6 times the font size apart.
QString pluginSpacedLines(const QString& text);
