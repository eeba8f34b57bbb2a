/*
 * Lays out a sub-window's title bar as two neighbours: a stretching drag area that holds the logo
 * and the title, and the caption buttons beside it. The constructor builds the whole tree and
 * passes the caller's close callback on to the buttons. Colours are not set there but read from
 * the theme at each paint, so a new look shows once the bar is repainted.
 */
#include "custom_title_bar.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

#include "asset_paths.h"
#include "kit/kit_theme.h"
#include "title_bar_buttons_widget.h"
#include "window_drag_area.h"

using namespace Qt::Literals::StringLiterals;

CustomTitleBar::CustomTitleBar(Options options, QWidget* parent) : QWidget(parent), _windowId(options.windowId) {
  setObjectName(u"customTitleBar"_s);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* whole = new QHBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  // Presses on the logo and the title reach the drag area and move the window.
  _dragArea = new vn::toolkit::WindowDragArea(this);
  _dragArea->setObjectName(u"customTitleBarDragArea"_s);
  whole->addWidget(_dragArea, 1);
  auto* row = new QHBoxLayout(_dragArea);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _logo = new QLabel(_dragArea);
  _logo->setObjectName(u"customTitleBarLogo"_s);
  _logo->setFixedSize(kLogoSize, kLogoSize);
  _logo->setScaledContents(true);
  // If the asset cannot be loaded the pixmap is null: the label stays blank but keeps its fixed
  // square, so the title does not shift.
  _logo->setPixmap(QPixmap(vn::platform::assetPath(kLogoAsset)));
  _logo->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(_logo, 0, Qt::AlignVCenter);
  _title = new QLabel(options.title, _dragArea);
  _title->setObjectName(u"customTitleBarTitle"_s);
  QFont font = _title->font();
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  _title->setFont(font);
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(_title, 1, Qt::AlignVCenter);
  row->addSpacing(kTitleGap);
  std::function<void()> onClose = std::move(options.onClose);
  _buttons = new TitleBarButtonsWidget({.isFullScreen = std::nullopt,
                                        .showMaximize = options.showMaximize,
                                        .showMinimize = true,
                                        .onClose = std::move(onClose)},
                                       this);
  // The buttons are children of the bar and not of the drag area, so a press they leave alone goes
  // up to the bar and starts no move.
  whole->addWidget(_buttons, 0, Qt::AlignVCenter);
}

CustomTitleBar::~CustomTitleBar() = default;

void CustomTitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg1);
  // The title follows a switch of the look at the next paint; only a change touches it.
  const QColor text = vn::kit::theme(this).text1;
  // A new palette makes the label repaint; the next pass finds the colours equal and leaves it
  // alone.
  if (_title->palette().color(QPalette::WindowText) != text) {
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, text);
    _title->setPalette(palette);
  }
}
