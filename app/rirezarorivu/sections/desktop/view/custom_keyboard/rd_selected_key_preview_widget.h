#pragma once

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <optional>

#include "rd_keyboard_key_button_model.h"

// A combination of keys as one line, "Ctrl + Shift + Esc": each key with its icon and labels for
// the session host's platform, joined by plus signs, optionally after a title and inside
// parentheses, in a rounded box.
class RdSelectedKeyPreviewWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QList<RdKeyboardKeyButtonModel> keys;
    std::optional<QString> title;
    std::optional<QColor> backgroundColor;
    std::optional<QMargins> margin;
    QMargins padding = QMargins(12, 0, 12, 0);
    std::optional<double> height;
    std::optional<QColor> textColor;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;
  };

  // One piece of the line, in order.
  struct Run {
    enum class Kind { title, icon, keyText, connector, closing };
    Kind kind = Kind::keyText;
    QString text;
    PexaIconData icon;
    double iconSize = 0;
    double rotation = 0;
    QColor color;
    double pixelSize = 14;
    int weight = 400;
    // Blank space on each side (the plus signs have 8).
    double padding = 0;
  };

  explicit RdSelectedKeyPreviewWidget(Options options, QWidget* parent = nullptr);
  ~RdSelectedKeyPreviewWidget() override;

  void setOptions(Options options);
  const Options& options() const { return _options; }
  // What the line shows now.
  QList<Run> runs() const;
  // The runs' texts joined without the icons ("Title(Ctrl+Shift+Esc)").
  QString plainText() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont fontOf(const Run& run) const;
  QSizeF runSize(const Run& run) const;

  Options _options;

  Q_DISABLE_COPY_MOVE(RdSelectedKeyPreviewWidget)
};
