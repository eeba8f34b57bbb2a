#pragma once

#include <QtCore/QString>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>

class GlyphIcon;
class PexaCheckbox;
struct PexaThemeExtension;

// The shared cells of the settings pages. A cell keeps no value of its own beyond its hover flag:
// every value comes from the caller and every change goes back through the caller's callback.

// A check box with its label. Activation hands the current value (not its negation) to
// `onChanged`: the caller stores the opposite and rebuilds the cell.
class SetpCheckboxItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool value = false;
    std::function<void(bool current)> onChanged;
    QString title;
    QString description;
    // Further inline rich text after the label (links, highlighted words).
    QString extraSpans;
    int topSpacing = 0;
    bool disabled = false;
    // Label, description and extra pieces on lines of their own.
    bool stacked = false;
  };

  explicit SetpCheckboxItemWidget(Options options, QWidget* parent = nullptr);

  const Options& options() const { return _options; }
  PexaCheckbox* checkbox() const { return _checkbox; }

 protected:
  // A theme switch writes the label again in the new theme's colours.
  void changeEvent(QEvent* event) override;

 private:
  QString labelText(const PexaThemeExtension& palette) const;

  Options _options;
  PexaCheckbox* _checkbox = nullptr;
  QLabel* _label = nullptr;
};

// A one-line path that shortens its middle components to fit its width; a shortened path shows
// the full path as its tooltip, a fitting one has none.
class PathOverflowText final : public QLabel {
  Q_OBJECT

 public:
  explicit PathOverflowText(QString text, QWidget* parent = nullptr);

  void setPath(QString text);
  QString path() const { return _path; }
  bool isShortened() const { return _shortened; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();

  QString _path;
  bool _shortened = false;
  // What the shown form was computed for.
  int _forWidth = -1;
  QString _forFont;
};

// The delete glyph of the list cells, with 10 px of padding; it keeps its place while hidden and,
// when `tapsWhileHidden` is false, ignores taps then.
class SetupDeleteIcon final : public QWidget {
  Q_OBJECT

 public:
  SetupDeleteIcon(std::function<void()> onDelete, bool tapsWhileHidden, QWidget* parent = nullptr);

  void setShown(bool shown);
  bool isShown() const { return _shown; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _onDelete;
  bool _tapsWhileHidden;
  bool _shown = false;
  GlyphIcon* _glyph = nullptr;
};

// One removable entry of a list: the text on one line with an ellipsis (the full text as tooltip
// when cut), blue under the pointer, and a delete icon shown only under the pointer.
class SetupListItemWidget final : public QWidget {
  Q_OBJECT

 public:
  SetupListItemWidget(QString text, int height, std::function<void()> onDelete, QWidget* parent = nullptr);

  bool isHovered() const { return _hovered; }
  QLabel* textLabel() const { return _label; }
  SetupDeleteIcon* deleteIcon() const { return _delete; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setHovered(bool hovered);
  void refreshText();

  QString _text;
  QLabel* _label = nullptr;
  SetupDeleteIcon* _delete = nullptr;
  bool _hovered = false;
};

// One folder path of a list: a tap on the path calls `onTap`; the delete icon shows under the
// pointer but deletes even while hidden.
class SetupListPathWidget final : public QWidget {
  Q_OBJECT

 public:
  SetupListPathWidget(QString path, std::function<void()> onDelete, std::function<void()> onTap,
                      QWidget* parent = nullptr);

  bool isHovered() const { return _hovered; }
  PathOverflowText* pathText() const { return _path; }
  SetupDeleteIcon* deleteIcon() const { return _delete; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setHovered(bool hovered);

  std::function<void()> _onTap;
  PathOverflowText* _path = nullptr;
  SetupDeleteIcon* _delete = nullptr;
  bool _hovered = false;
};
