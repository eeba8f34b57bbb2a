#pragma once

#include <QtWidgets/QWidget>

class QLabel;

// One key hint: a glyph of the icon font and its text.
struct ControlTipItem {
  int glyph = 0;
  QString text;
};

// The key-hint strip under the search results: the hints (move, confirm, exit, switch) and the
// help link. Compact sizes while the main window is at most 1120 wide.
class ControlTipWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCompactWindowWidth = 1120;
  // The light theme's faintest text, read at 3:1 on the white panel.
  static constexpr QRgb kHintColour = 0xFF8B8C92;
  static constexpr QRgb kLinkColour = 0xFF3773F5;

  explicit ControlTipWidget(bool hintsHidden, QWidget* parent = nullptr);

  bool hintsHidden() const { return _hintsHidden; }
  bool isCompact() const { return _compact; }
  QLabel* helpLink() const { return _link; }
  QList<ControlTipItem> items() const;
  // The glyph and text labels of the hints, in order.
  QList<QLabel*> hintLabels() const { return _hintLabels; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void followWindow();

  bool _hintsHidden = false;
  bool _compact = false;
  bool _built = false;
  QWidget* _watched = nullptr;
  QLabel* _link = nullptr;
  QList<QLabel*> _hintLabels;
};
