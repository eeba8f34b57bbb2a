#pragma once

#include <QtWidgets/QWidget>

#include "icon/pexa_icon_data.h"

// A plain list row: a blue glyph, the title and a component at the right end.
class CellItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData icon;
    QString title;
    // Taken over; none: nothing at the right end.
    QWidget* suffix = nullptr;
  };

  explicit CellItemWidget(Options options, QWidget* parent = nullptr);
  ~CellItemWidget() override;

  QWidget* suffix() const { return _options.suffix; }

 private:
  Options _options;

  Q_DISABLE_COPY_MOVE(CellItemWidget)
};
