#pragma once

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "input/input_format.h"

class QLineEdit;
class QToolButton;

namespace vn::kit {
class KitHoverTooltip;
}

// One row of the field's own context menu: its label, highlighted while the mouse is over it.
class _CustomContextMenuItem final : public QWidget {
  Q_OBJECT

 public:
  _CustomContextMenuItem(QString label, std::function<void()> onTap, QColor textColor, QColor hoverColor,
                         QWidget* parent = nullptr);
  const QString& label() const { return _label; }
  bool hovered() const { return _hovered; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString _label;
  std::function<void()> _onTap;
  QColor _textColor;
  QColor _hoverColor;
  bool _hovered = false;
};

// A borderless single-line text field, 42 high: the clear icon while it has text and, for a
// hidden text, the eye icon after it. The owner puts values in with setValue, which places the
// caret so that grouping blanks inserted by the owner are stepped over.
class FcInputWithNoBorder final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString hintText;
    bool showObscureToggle = false;
    bool autofocus = false;
    int width = 200;
    std::optional<int> maxLength;
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    InputFormatters inputFormatters;
    std::function<void(const QString&)> onChanged;
    std::function<void()> onFocus;
    std::function<void()> onBlur;
    double fontSize = 18;
    double hintFontSize = 14;
  };

  explicit FcInputWithNoBorder(Options options, QWidget* parent = nullptr);
  ~FcInputWithNoBorder() override;

  // The text with a recomputed caret; onChanged is not called.
  void setValue(const QString& text);
  QString text() const;
  int cursor() const { return _cursor; }
  bool obscured() const { return _obscured; }
  bool hasText() const { return _hasText; }
  QLineEdit* lineEdit() const { return _edit; }
  QToolButton* clearButton() const { return _clear; }
  QToolButton* eyeButton() const { return _eye; }
  // The open context menu, none while closed.
  QWidget* contextMenu() const { return _menu; }
  void openContextMenu(const QPoint& localPosition);
  void closeContextMenu();
  // Gives the focus to the text.
  void focusText();
  bool textHasFocus() const;
  // The empty field's hint does not fit and is drawn cut; hovering the field then shows it whole.
  bool hintIsCut() const;
  vn::kit::KitHoverTooltip* hintTooltip() const { return _hintTooltip; }

  // The caret for a new text, from the caret the user's edit left.
  int _calcCursorPosition(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyLook();
  void updateIcons();
  // The field's font for the text it now shows: a hidden text's bullets half an em apart.
  void applyMaskSpacing();

  Options _options;
  QLineEdit* _edit = nullptr;
  // The font applyMaskSpacing last gave the input.
  QFont _textFont;
  QToolButton* _clear = nullptr;
  QToolButton* _eye = nullptr;
  vn::kit::KitHoverTooltip* _hintTooltip = nullptr;
  QPointer<QWidget> _menu;
  bool _obscured = true;
  // The value last put in by setValue, and the text the field last showed.
  QString _lastValue;
  QString _shownText;
  int _cursor = 0;
  bool _hasText = false;
  bool _shownOnce = false;
  bool _applyingFormat = false;
};

using FcInputWithNoBorderState = FcInputWithNoBorder;
