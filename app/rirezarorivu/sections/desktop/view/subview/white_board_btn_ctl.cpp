/*
 * Builds a row of small painted buttons and reports which one was clicked. The row owns the
 * selection and the callback; its buttons keep only their model and read the rest from the row
 * while painting or handling a click. A click does not change the highlight by itself: the owner
 * has to answer it with setSelection, which repaints the buttons. What a button looks like depends
 * on whether its type has a colour or a size in the type table; the remaining types get a drawn
 * tool picture.
 */
#include "white_board_btn_ctl.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kButtonSize = 32;
const QColor kIconColor(0xE5, 0xE6, 0xEB);
const QColor kHighlight(255, 255, 255, 46);

bool isSizeType(WhiteBoardBtnType type) { return whiteBoardSize(type).has_value(); }
bool isColorType(WhiteBoardBtnType type) { return whiteBoardColor(type).has_value(); }

// The tool pictures, drawn in a 16 x 16 box centred on `c`.
void drawTool(QPainter& p, WhiteBoardBtnType type, QPointF c) {
  // The shapes use a box of 14, and the pen adds 0.8 on each side, 15.6 in all, so they stay
  // within 16.
  QPen pen(kIconColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF box(c.x() - 7, c.y() - 7, 14, 14);
  switch (type) {
    case WhiteBoardBtnType::brush: {
      QPainterPath path(QPointF(box.left(), box.bottom()));
      path.cubicTo(box.left() + 4, box.top() + 2, box.center().x(), box.bottom(), box.right(), box.top());
      p.drawPath(path);
      break;
    }
    case WhiteBoardBtnType::rect:
      p.drawRect(box.adjusted(0, 2, 0, -2));
      break;
    case WhiteBoardBtnType::ellipse:
      p.drawEllipse(box.adjusted(0, 2, 0, -2));
      break;
    case WhiteBoardBtnType::char_:
      p.drawLine(QPointF(box.left() + 1, box.top() + 1), QPointF(box.right() - 1, box.top() + 1));
      p.drawLine(QPointF(box.center().x(), box.top() + 1), QPointF(box.center().x(), box.bottom()));
      break;
    case WhiteBoardBtnType::cancel: {
      QPainterPath path(QPointF(box.left() + 2, box.center().y() - 2));
      path.lineTo(box.right() - 4, box.center().y() - 2);
      // The arc starts at the top of its 8 x 8 box, exactly where the line above ended. The sweep
      // of -180 runs clockwise to the bottom, 6 below the centre, where the next line leads back
      // to the left.
      path.arcTo(QRectF(box.right() - 8, box.center().y() - 2, 8, 8), 90, -180);
      path.lineTo(box.left() + 4, box.center().y() + 6);
      p.drawPath(path);
      p.drawLine(QPointF(box.left() + 2, box.center().y() - 2), QPointF(box.left() + 5, box.center().y() - 5));
      p.drawLine(QPointF(box.left() + 2, box.center().y() - 2), QPointF(box.left() + 5, box.center().y() + 1));
      break;
    }
    case WhiteBoardBtnType::eraser: {
      // The eraser is drawn around (0, 0) in a moved and turned coordinate system; restore() keeps
      // that from affecting later drawing.
      p.save();
      p.translate(c);
      p.rotate(-45);
      p.drawRoundedRect(QRectF(-7, -4, 14, 8), 1.5, 1.5);
      p.drawLine(QPointF(-1, -4), QPointF(-1, 4));
      p.restore();
      break;
    }
    case WhiteBoardBtnType::clear:
      p.drawLine(QPointF(box.left(), box.top() + 3), QPointF(box.right(), box.top() + 3));
      p.drawRect(QRectF(box.left() + 2, box.top() + 3, box.width() - 4, box.height() - 3));
      p.drawLine(QPointF(box.left() + 5, box.top()), QPointF(box.right() - 5, box.top()));
      break;
    case WhiteBoardBtnType::save:
      p.drawRect(box);
      p.drawRect(QRectF(box.left() + 3, box.top(), box.width() - 6, 4));
      p.drawRect(QRectF(box.left() + 3, box.bottom() - 5, box.width() - 6, 5));
      break;
    case WhiteBoardBtnType::close:
      p.drawLine(box.topLeft() + QPointF(1, 1), box.bottomRight() - QPointF(1, 1));
      p.drawLine(box.topRight() + QPointF(-1, 1), box.bottomLeft() + QPointF(1, -1));
      break;
    // Sizes, colours and the separator have no picture; Button::paintEvent handles them before it
    // gets here.
    default:
      break;
  }
}

}  // namespace

// One painted cell of the row. As a nested class it can read the row's private callback and font
// flag, and as the row's child it can't outlive the row it points to.
class WhiteBoardBtnCtl::Button final : public QWidget {
 public:
  Button(ImageModel model, WhiteBoardBtnCtl* row) : QWidget(row), _model(std::move(model)), _row(row) {
    // The name is cut after its first dot: "WhiteBoardBtnType.brush" gives the object name
    // "whiteBoardBtn_brush".
    setObjectName(u"whiteBoardBtn_"_s + whiteBoardBtnName(_model.type).section(u'.', 1));
    // A separator stops here, so it gets neither the hand cursor nor a tooltip.
    if (_model.type == WhiteBoardBtnType::separator) {
      setFixedSize(1, 12);
      return;
    }
    setFixedSize(kButtonSize, kButtonSize);
    setCursor(Qt::PointingHandCursor);
    if (!_model.label.isEmpty()) setToolTip(_model.label);
  }

  WhiteBoardBtnType type() const { return _model.type; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (_model.type == WhiteBoardBtnType::separator || event->button() != Qt::LeftButton) return;
    // Dragging off the button before letting go cancels the click.
    if (!rect().contains(event->position().toPoint())) return;
    // The row may be rebuilt by the click; nothing of this button is used after it.
    const auto onClick = _row->_onClick;
    const WhiteBoardBtnType type = _model.type;
    if (onClick) onClick(type);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_model.type == WhiteBoardBtnType::separator) {
      p.fillRect(rect(), QColor(255, 255, 255, 51));
      return;
    }
    // Painted first so that the highlight lies under the swatch, sample or picture.
    if (_row->isSelected(_model.type)) {
      p.setPen(Qt::NoPen);
      p.setBrush(kHighlight);
      p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const QPointF c = QRectF(rect()).center();
    // The type decides that a swatch is drawn, but the colour comes from the model, so a model of
    // a colour type must have its color filled in.
    if (isColorType(_model.type)) {
      p.setPen(QPen(QColor(255, 255, 255, 80), 1));
      p.setBrush(_model.color);
      // In a 32 x 32 button the centre is 16, so the swatch runs from 9.5 to 22.5 and its 1 pixel
      // outline falls on pixel centres.
      p.drawRoundedRect(QRectF(c.x() - 6.5, c.y() - 6.5, 13, 13), 2, 2);
    } else if (isSizeType(_model.type)) {
      if (_row->_fontRow) {
        QFont font = p.font();
        // QFont does not accept a pixel size of 0 or less, and the model's default size is 0.
        font.setPixelSize(qMax(1, _model.size));
        p.setFont(font);
        p.setPen(kIconColor);
        p.drawText(rect(), Qt::AlignCenter, u"A"_s);
      } else {
        p.setPen(Qt::NoPen);
        p.setBrush(kIconColor);
        // drawEllipse takes radii, hence the halves: size 10 gives a dot 10 wide with radius 5.
        p.drawEllipse(c, _model.size / 2.0, _model.size / 2.0);
      }
    } else {
      drawTool(p, _model.type, c);
    }
  }

 private:
  ImageModel _model;
  WhiteBoardBtnCtl* _row;
};

WhiteBoardBtnCtl::WhiteBoardBtnCtl(QList<ImageModel> buttons, std::function<void(WhiteBoardBtnType)> onClick,
                                   bool fontRow, QWidget* parent)
    : QWidget(parent), _buttons(std::move(buttons)), _onClick(std::move(onClick)), _fontRow(fontRow) {
  // One stretch before each button and one after the last share the free width equally: three
  // buttons get four equal gaps.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(0);
  for (const ImageModel& model : _buttons) {
    auto* widget = new Button(model, this);
    // Kept only for lookup and repainting; the buttons belong to the row as its children.
    _widgets.push_back(widget);
    row->addStretch(1);
    row->addWidget(widget, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
}

WhiteBoardBtnCtl::~WhiteBoardBtnCtl() = default;

// Repaints every button, since the old and new choices may be different ones. The click callback
// is not called.
void WhiteBoardBtnCtl::setSelection(Selection selection) {
  _selection = selection;
  for (Button* widget : _widgets) widget->update();
}

// The first match wins, so in a row with several separators only the first can be reached.
QWidget* WhiteBoardBtnCtl::button(WhiteBoardBtnType type) const {
  for (Button* widget : _widgets) {
    if (widget->type() == type) return widget;
  }
  return nullptr;
}

// One selection covers tool, size and colour, so up to three buttons of a row can be highlighted
// together. The separator is ruled out first, even if a field of the selection holds it.
bool WhiteBoardBtnCtl::isSelected(WhiteBoardBtnType type) const {
  if (type == WhiteBoardBtnType::separator) return false;
  return type == _selection.tool || type == _selection.size || type == _selection.color;
}
