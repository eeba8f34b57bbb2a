#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include "change_control_invite_result.h"

class PexaButton;
class QLabel;

// The check glyph of a permission tile: a square as high as a 14-point line at the text scale,
// corner radius 2 and a 1-pixel border; ticked it is filled and bordered in the accent blue with
// a white check mark of 0.58 of the side, kept between 8 and 12 pixels.
class _PermissionGlyphCheckbox final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kAccent = 0xFF3773F5;

  explicit _PermissionGlyphCheckbox(bool checked, double textScale = 1.0, QWidget* parent = nullptr);

  bool isChecked() const { return _checked; }
  void setChecked(bool checked);
  int side() const;
  int markSize() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _checked = false;
  double _textScale = 1.0;

  Q_DISABLE_COPY_MOVE(_PermissionGlyphCheckbox)
};

// The invitation to hand control over: a 400 by 232 card centred in its layer with the logo, the
// title and a close glyph, the warning that the current window will close, the hint, three
// permission tiles (control, clipboard, files; all ticked at start, a tap toggles one) and
// Cancel and "Continue invitation", which is always enabled.
class ChangeControlRequestWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCardWidth = 400;
  static constexpr int kCardHeight = 232;

  struct Options {
    QString title;
    std::function<void()> onClose;
    std::function<void()> onCancel;
    std::function<void(ChangeControlInviteResult)> onContinue;
  };

  explicit ChangeControlRequestWidget(Options options, QWidget* parent = nullptr);

  ChangeControlInviteResult currentResult() const { return {_allowControl, _syncClipboard, _transferFiles}; }
  QWidget* card() const { return _card; }
  // The tiles in the order control, clipboard, files.
  QList<QWidget*> tiles() const { return _tiles; }
  QList<_PermissionGlyphCheckbox*> glyphs() const { return _glyphs; }
  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* continueButton() const { return _continue; }
  QWidget* closeGlyph() const { return _close; }

  void toggle(int tile);
  void _popContinue();

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeTile(int index, const QString& label);

  Options _options;
  bool _allowControl = true;
  bool _syncClipboard = true;
  bool _transferFiles = true;
  QWidget* _card = nullptr;
  QWidget* _close = nullptr;
  QList<QWidget*> _tiles;
  QList<_PermissionGlyphCheckbox*> _glyphs;
  PexaButton* _cancel = nullptr;
  PexaButton* _continue = nullptr;

  Q_DISABLE_COPY_MOVE(ChangeControlRequestWidget)
};
