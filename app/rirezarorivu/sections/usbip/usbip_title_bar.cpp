/*
 * Builds the bar as a drag area that takes all spare width, with the two caption buttons beside it
 * and outside it, so pressing a button does not start a drag. Logo and title sit inside the drag
 * area and let the mouse through to it. The buttons act through the shared WindowManagement
 * instance, not on the widget's own window.
 */
#include "usbip_title_bar.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "asset_paths.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "window_drag_area.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMinimizeGlyph = 59073;
constexpr int kCloseGlyph = 59068;
constexpr int kLogoSize = 32;
const QString kLogoAsset = u"assets/images/logo_32x32.png"_s;

}  // namespace

UsbipTitleBar::UsbipTitleBar(const QString& title, QWidget* parent) : QWidget(parent) {
  setObjectName(u"usbipTitleBar"_s);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* whole = new QHBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  auto* dragArea = new vn::toolkit::WindowDragArea(this);
  dragArea->setObjectName(u"usbipTitleBarDragArea"_s);
  // The stretch of 1 goes to the drag area alone, which keeps the buttons at the right edge at any
  // window width.
  whole->addWidget(dragArea, 1);
  auto* row = new QHBoxLayout(dragArea);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _logo = new QLabel(dragArea);
  _logo->setObjectName(u"usbipTitleBarLogo"_s);
  _logo->setFixedSize(kLogoSize, kLogoSize);
  _logo->setScaledContents(true);
  _logo->setPixmap(QPixmap(vn::platform::assetPath(kLogoAsset)));
  // Mouse events pass to the drag area beneath, so the window can be dragged by the logo too; the
  // title below does the same.
  _logo->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(_logo, 0, Qt::AlignVCenter);
  row->addSpacing(6);
  _title = new QLabel(title, dragArea);
  _title->setObjectName(u"usbipTitleBarTitle"_s);
  QFont font = _title->font();
  font.setPixelSize(12);
  _title->setFont(font);
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(_title, 1, Qt::AlignVCenter);
  _minimize = captionButton(kMinimizeGlyph, 16, false);
  _minimize->setObjectName(u"usbipTitleBarMinimize"_s);
  whole->addWidget(_minimize);
  _close = captionButton(kCloseGlyph, 10.37, true);
  _close->setObjectName(u"usbipTitleBarClose"_s);
  whole->addWidget(_close);
}

UsbipTitleBar::~UsbipTitleBar() = default;

// Makes either button; isClose selects the hover background, the hovered glyph colour and the
// action. The bar is the parent, so Qt deletes the button with it.
PexaIconButton* UsbipTitleBar::captionButton(int glyph, double glyphSize, bool isClose) {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  return new PexaIconButton(
      {.builder =
           [glyph, glyphSize, isClose](bool hovered) -> QWidget* {
             if (hovered && isClose) {
               // A fixed white, whatever the theme, because the glyph then stands on the danger
               // colour.
               return new GlyphIcon({.icon = PexaIconData(glyph), .size = glyphSize, .color = QColor(Qt::white)});
             }
             return new GlyphIcon({.icon = PexaIconData(glyph),
                                   .size = glyphSize,
                                   .color = std::nullopt,
                                   .themeColor = [hovered](const PexaThemeExtension& look) {
                                     return hovered ? look.text1 : look.text2;
                                   }});
           },
       .size = 32,
       .hoverBgColor = isClose ? colors.danger : colors.fill2,
       .onTap =
           [isClose] {
             // Looked up at the click, not when the button is built.
             vn::toolkit::WindowManagement& management = vn::toolkit::WindowManagement::instance();
             // The close is the user's: the engine's close handling decides what it means.
             if (isClose) {
               management.close();
             } else {
               management.minimize();
             }
           }},
      this);
}
