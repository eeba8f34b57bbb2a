#include "white_board_dlg.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "vn_logger.h"
#include "white_board_btn_ctl.h"
#include "white_board_session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using T = WhiteBoardBtnType;

QList<ImageModel> toolButtons() {
  const AppLocalizations& texts = l10n();
  return {{T::brush, texts.whiteBoardBrushTool(), 0, {}},     {T::rect, texts.whiteBoardRectTool(), 0, {}},
          {T::ellipse, texts.whiteBoardEllipseTool(), 0, {}}, {T::char_, texts.whiteBoardFontTool(), 0, {}},
          {T::separator, {}, 0, {}},                           {T::cancel, texts.whiteBoardCancel(), 0, {}},
          {T::eraser, texts.whiteBoardEraser(), 0, {}},       {T::clear, texts.whiteBoardClear(), 0, {}},
          {T::save, texts.whiteBoardSave(), 0, {}},           {T::close, texts.whiteBoardClose(), 0, {}}};
}

// The swatches show the toolkit's standard colours; the values sent are the colour table's.
QList<ImageModel> optionButtons(bool font) {
  const QList<QColor> swatches{QColor(0xF4, 0x43, 0x36), QColor(0xFF, 0x98, 0x00), QColor(0x4C, 0xAF, 0x50),
                               QColor(0x21, 0x96, 0xF3), QColor(0x9E, 0x9E, 0x9E), QColor(0xFF, 0xFF, 0xFF)};
  QList<ImageModel> list;
  if (font) {
    list = {{T::fontSmall, {}, 7, {}}, {T::fontMiddle, {}, 11, {}}, {T::fontBig, {}, 14, {}}};
  } else {
    list = {{T::circleSmall, {}, 6, {}}, {T::circleMiddle, {}, 10, {}}, {T::circleBig, {}, 14, {}}};
  }
  list.push_back({T::separator, {}, 0, {}});
  const int first = static_cast<int>(font ? T::fontRed : T::circleRed);
  for (int i = 0; i < swatches.size(); ++i) list.push_back({static_cast<T>(first + i), {}, 0, swatches[i]});
  return list;
}

bool isShapeTool(T type) { return type == T::brush || type == T::rect || type == T::ellipse; }

}  // namespace

WhiteBoardDlg::WhiteBoardDlg(WhiteBoardSession& session, std::function<void(bool)> onShowTextEdit, QWidget* parent)
    : QWidget(parent), _session(session), _onShowTextEdit(std::move(onShowTextEdit)) {
  setObjectName(u"whiteBoardDlg"_s);
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto click = [this](T type) { btnClick(type); };
  _tools = new WhiteBoardBtnCtl(toolButtons(), click, false, this);
  _circles = new WhiteBoardBtnCtl(optionButtons(false), click, false, this);
  _fonts = new WhiteBoardBtnCtl(optionButtons(true), click, true, this);
  for (WhiteBoardBtnCtl* row : {_tools, _circles, _fonts}) {
    row->setFixedHeight(kRowHeight);
    column->addWidget(row);
  }
  resetState();
  _session.sendWhiteBoardEnable(1, _session.channelId());
  sendRemoteCirleOrFont();
  rebuild();
}

WhiteBoardDlg::~WhiteBoardDlg() = default;

void WhiteBoardDlg::resetState() {
  _state = PanelState();
  if (_onShowTextEdit) _onShowTextEdit(false);
}

void WhiteBoardDlg::showDlg(bool circle, bool font) {
  VnLogger::debug(u"showDlg circle: "_s + (circle ? u"true"_s : u"false"_s) + u", font: "_s +
                  (font ? u"true"_s : u"false"_s));
  if (_onShowTextEdit) _onShowTextEdit(font);
  _state.showCirclePanel = circle;
  _state.showFontPanel = font;
  _state.panelHeight = circle || font ? 2 * kRowHeight : kRowHeight;
}

void WhiteBoardDlg::sendRemoteCirleOrFont() {
  const bool text = _state.currentTool == T::char_;
  const T sizeButton = text ? _state.fontSize : _state.circleSize;
  const T colorButton = text ? _state.fontColor : _state.circleColor;
  const int size = whiteBoardSize(sizeButton).value_or(0);
  const QColor color = whiteBoardColor(colorButton).value_or(QColor(0, 0, 0));
  VnLogger::debug(u"sendRemoteCirleOrFont tool:"_s + whiteBoardBtnName(_state.currentTool) + u", size:"_s +
                  whiteBoardBtnName(sizeButton) + u", color:"_s + whiteBoardBtnName(colorButton) + u", size2: "_s +
                  QString::number(size) + u", color: "_s + color.name(QColor::HexArgb));
  _session.sendWhiteBoardType(whiteBoardPosition(_state.currentTool), size, color.red(), color.green(), color.blue(),
                              _session.channelId());
}

void WhiteBoardDlg::sendRemoteType(T button) {
  VnLogger::debug(u"send remote type "_s + whiteBoardBtnName(button));
  if (button == T::close) {
    _session.sendWhiteBoardEnable(0, _session.channelId());
    return;
  }
  _session.sendWhiteBoardType(whiteBoardPosition(button), 0, 0, 0, 0, _session.channelId());
}

void WhiteBoardDlg::btnClick(T button) {
  if (button == T::separator) return;
  const QString label = whiteBoardAnalyticsLabel(button);
  if (!label.isEmpty()) _session.recordWhiteBoardEvent(label);
  const int first = static_cast<int>(button);
  if (isShapeTool(button)) {
    showDlg(true, false);
    _state.currentTool = button;
    sendRemoteCirleOrFont();
  } else if (button == T::char_) {
    showDlg(false, true);
    _state.currentTool = button;
    sendRemoteCirleOrFont();
  } else if (button == T::eraser) {
    showDlg(false, false);
    _state.currentTool = button;
    sendRemoteType(button);
  } else if (button == T::cancel || button == T::clear) {
    sendRemoteType(button);
  } else if (button == T::save) {
    _session.saveWhiteBoardPicture(_session.channelId());
  } else if (button == T::close) {
    sendRemoteType(button);
    _session.setWhiteBoardVisiable(false);
    resetState();
  } else if (first >= int(T::circleSmall) && first <= int(T::circleBig)) {
    _state.circleSize = button;
    sendRemoteCirleOrFont();
  } else if (first >= int(T::circleRed) && first <= int(T::circleWhite)) {
    _state.circleColor = button;
    sendRemoteCirleOrFont();
  } else if (first >= int(T::fontSmall) && first <= int(T::fontBig)) {
    _state.fontSize = button;
    sendRemoteCirleOrFont();
  } else if (first >= int(T::fontRed) && first <= int(T::fontWhite)) {
    _state.fontColor = button;
    sendRemoteCirleOrFont();
  }
  rebuild();
}

void WhiteBoardDlg::rebuild() {
  _tools->setSelection({_state.currentTool, T::separator, T::separator});
  _circles->setSelection({T::separator, _state.circleSize, _state.circleColor});
  _fonts->setSelection({T::separator, _state.fontSize, _state.fontColor});
  _circles->setVisible(_state.showCirclePanel);
  _fonts->setVisible(_state.showFontPanel);
  setFixedHeight(_state.panelHeight);
  update();
}

void WhiteBoardDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 38), 1));
  p.setBrush(QColor(0x1F, 0x1F, 0x21, 240));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
