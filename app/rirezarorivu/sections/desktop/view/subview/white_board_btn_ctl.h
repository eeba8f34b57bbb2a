#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

#include "white_board_btn_type.h"

// One button of a whiteboard row: a tool with its tooltip, a size (a dot or the letter "A" of that
// size) or a colour swatch.
struct ImageModel {
  WhiteBoardBtnType type = WhiteBoardBtnType::separator;
  // The tooltip of a tool button; empty for sizes and colours.
  QString label;
  // The size of the sample dot or letter of a size button.
  int size = 0;
  // The swatch of a colour button.
  QColor color;
};

// One row of the whiteboard panel: its buttons spread evenly, a 1 x 12 divider for a separator,
// 32 x 32 buttons highlighted when they are the row's selected tool, size or colour.
class WhiteBoardBtnCtl final : public QWidget {
  Q_OBJECT

 public:
  struct Selection {
    WhiteBoardBtnType tool = WhiteBoardBtnType::brush;
    WhiteBoardBtnType size = WhiteBoardBtnType::circleSmall;
    WhiteBoardBtnType color = WhiteBoardBtnType::circleRed;
  };

  WhiteBoardBtnCtl(QList<ImageModel> buttons, std::function<void(WhiteBoardBtnType)> onClick, bool fontRow = false,
                   QWidget* parent = nullptr);
  ~WhiteBoardBtnCtl() override;

  void setSelection(Selection selection);
  const Selection& selection() const { return _selection; }
  // The button of `type` in this row; none when the row has none.
  QWidget* button(WhiteBoardBtnType type) const;
  bool isSelected(WhiteBoardBtnType type) const;

 private:
  class Button;

  QList<ImageModel> _buttons;
  std::function<void(WhiteBoardBtnType)> _onClick;
  bool _fontRow;
  Selection _selection;
  QList<Button*> _widgets;

  Q_DISABLE_COPY_MOVE(WhiteBoardBtnCtl)
};
