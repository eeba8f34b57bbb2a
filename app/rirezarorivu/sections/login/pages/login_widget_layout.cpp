// The sign-in window's frame: title bar, illustration, the right-hand area with its scrolled
// page, the contact link and the busy cover, placed by the window's width.

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/box_fit.h"
#include "kit/kit_theme.h"
#include "notice/loading_widget.h"
#include "l10n.h"
#include "login_widget.h"
#include "pexa_theme_extension.h"
#include "theme_utils.h"
#include "asset_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBackGlyph = 0xE67E;
constexpr int kPictureHeight = 468;
constexpr QSize kLogoSize{26, 27};
constexpr QPoint kLogoAt{20, 40};
constexpr int kContactMargin = 24;

// Reads the file anew on each call and gives a null image if it can't be loaded, so callers test
// isNull before drawing.
QImage asset(const QString& name) { return QImage(vn::platform::assetPath(u"assets/images/"_s + name)); }

// The illustration at the left of wide windows: the cover and picture of the look in effect, and
// the small logo in its top left corner.
class LoginIllustration final : public QWidget {
 public:
  explicit LoginIllustration(QWidget* parent) : QWidget(parent) {
    setObjectName(u"loginIllustration"_s);
    // Clicks on the illustration go to the window beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = ThemeUtils::isDarkMode(this);
    // The dark look has a plain background; the light one draws a picture and falls back to the
    // same plain colour if it is missing.
    if (dark) {
      painter.fillRect(rect(), vn::kit::theme(this).bg1);
    } else {
      const QImage cover = asset(u"login_bg.png"_s);
      if (!cover.isNull()) {
        painter.save();
        // A cover fit fills the whole area and may reach past it on one axis, so the excess is cut
        // off.
        painter.setClipRect(rect());
        painter.drawImage(vn::kit::fittedRect(vn::kit::BoxFit::cover, cover.size(), QRectF(rect())), cover);
        painter.restore();
      } else {
        painter.fillRect(rect(), vn::kit::theme(this).bg1);
      }
    }
    const QImage picture = asset(dark ? u"login_image_dark.png"_s : u"login_image.png"_s);
    // Centres a band of fixed height. In a widget 700 high it starts at (700 - 468) / 2 = 116; at
    // 400 it starts at -34, so both ends are cut equally.
    const QRectF box(0, (height() - kPictureHeight) / 2.0, width(), kPictureHeight);
    if (!picture.isNull()) painter.drawImage(vn::kit::fittedRect(vn::kit::BoxFit::contain, picture.size(), box), picture);
    const QImage logo = asset(u"login_logo.png"_s);
    if (!logo.isNull()) painter.drawImage(QRect(kLogoAt, kLogoSize), logo);
  }
};

}  // namespace

void LoginWidget::buildTitleBar() {
  // Without a title the bar and label stay null and the content starts at the top, so users of
  // these members must allow for null.
  if (!_options.title) return;
  _titleBar = new QWidget(this);
  _titleBar->setObjectName(u"loginTitleBar"_s);
  auto* line = new QHBoxLayout(_titleBar);
  line->setContentsMargins(8, 0, 8, 0);
  line->setSpacing(0);
  auto* backButton = new PexaIconButton({.icon = new GlyphIcon({.icon = PexaIconData(kBackGlyph), .size = 20}),
                                         .size = 48,
                                         .onTap = [this] { back(); }});
  backButton->setFixedWidth(48);
  line->addWidget(backButton);
  _titleLabel = new QLabel(*_options.title);
  _titleLabel->setAlignment(Qt::AlignCenter);
  _titleLabel->setFont(vn::kit::font(this, 16));
  line->addWidget(_titleLabel, 1);
  // An empty counterweight as wide as the back button, so the title is centred in the whole bar
  // and not just in the space left over.
  auto* space = new QWidget;
  space->setFixedWidth(48);
  line->addWidget(space);
}

// Creates the page box for the two bodies as well as the contact link and the cover. It has to run
// before the first placeChildren, which tests the bodies for null but not these.
void LoginWidget::buildIllustration() {
  _illustration = new LoginIllustration(this);
  _rightArea = new QWidget(this);
  _rightArea->setObjectName(u"loginRightArea"_s);
  _scroll = new QScrollArea(_rightArea);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area must not resize the page box: placeChildren sets its size, and a box taller
  // than the area is what makes it scroll.
  _scroll->setWidgetResizable(false);
  _scroll->viewport()->setAutoFillBackground(false);
  _pageBox = new QWidget;
  _pageBox->setObjectName(u"loginPageBox"_s);
  _scroll->setWidget(_pageBox);

  _contact = new QLabel(l10n().contactUs(), _rightArea);
  _contact->setObjectName(u"loginContactUs"_s);
  _contact->setFont(vn::kit::font(this, 14));
  _contact->setCursor(Qt::PointingHandCursor);
  // A plain label has no clicked signal, so eventFilter watches for the mouse release.
  _contact->installEventFilter(this);
  _contact->adjustSize();

  _cover = new QWidget(_rightArea);
  _cover->setObjectName(u"loginBusyCover"_s);
  // Makes the cover opaque, filled with the Window colour that changeEvent sets from the theme.
  _cover->setAutoFillBackground(true);
  auto* ring = new QVBoxLayout(_cover);
  ring->addWidget(new LoadingWidget, 0, Qt::AlignCenter);
  _cover->hide();
}

void LoginWidget::_updateLayoutSize() {
  _firstLayout = false;
  // Widgets measure in logical pixels already: the device pixel ratio is Qt's.
  _layoutWidth = width();
  // The title bar's height comes off first, so this is the height left for the content.
  _windowHeight = height() - (_options.title ? kTitleHeight : 0);
  // Above the break the illustration is its full width again, so a window made narrow and then
  // wide shows the same panel as one that was always wide.
  _illustrationWidth = _layoutWidth <= kIllustrationBreak ? kNarrowIllustrationWidth : kIllustrationWidth;
  _pageWidth = int(_layoutWidth) - _illustrationWidth;
  _panelWidthLimit = kPanelMaxWidth;
  placeChildren();
}

// Places everything from _layoutWidth and _windowHeight. A titled window of 1000 by 700 has 644 of
// content height from y = 56; the illustration takes 328 and the right area 672. There the panel
// is 1000 - 32 - 328 = 640 wide at x = 16, and the quick sign-in view inside it is 380 wide at x =
// 130.
void LoginWidget::placeChildren() {
  const int w = int(_layoutWidth);
  // A window lower than its title bar would give a negative height, so it stops at 0.
  const int h = qMax(0, int(_windowHeight));
  const int top = _options.title ? kTitleHeight : 0;
  if (_titleBar) _titleBar->setGeometry(0, 0, w, kTitleHeight);
  // Exactly 920 still counts as narrow, in step with the test in _updateLayoutSize. The
  // illustration is then hidden and the right area takes the full width.
  const bool wide = w > kIllustrationBreak;
  _illustration->setVisible(wide);
  if (wide) _illustration->setGeometry(0, top, _illustrationWidth, h);
  const int left = wide ? _illustrationWidth : 0;
  const int rightWidth = w - left;
  _rightArea->setGeometry(left, top, rightWidth, h);
  _scroll->setGeometry(0, 0, rightWidth, h);
  // The page height stays between 550 and 1000: a content height of 400 gives a page of 550 that
  // scrolls, and one of 1200 gives a page of 1000 that starts at the top.
  const int pageHeight = qBound(kPageMinHeight, h, kPageMaxHeight);
  _pageBox->resize(rightWidth, pageHeight);
  if (_webPage) _webPage->setGeometry(0, 0, rightWidth, pageHeight);
  if (_huaweiPanel) {
    // Leaves 32 pixels, 16 on each side. In a window 400 wide the row is 368, and the quick
    // sign-in view shrinks from 380 to fit it.
    const int rowWidth = qMax(0, int(std::floor(w - 32.0)) - (wide ? _illustrationWidth : 0));
    const int panelWidth = qMin(_panelWidthLimit, rowWidth);
    _huaweiPanel->setGeometry((rightWidth - rowWidth) / 2, 0, rowWidth, pageHeight);
    if (_huaweiWidget) {
      _huaweiWidget->setGeometry((rowWidth - panelWidth) / 2, kPanelTop, panelWidth, kPanelMaxHeight);
    }
  }
  _contact->setVisible(w > kContactBreak);
  // The link is placed by its bottom right corner, so its size must be current before it is moved.
  _contact->adjustSize();
  _contact->move(rightWidth - kContactMargin - _contact->width(), h - kContactMargin - _contact->height());
  // The link goes above the scroll area, and the cover raised after it goes above the link; the
  // other order would leave the link clickable while busy.
  _contact->raise();
  _cover->setGeometry(0, 0, rightWidth, h);
  _cover->raise();
}

void LoginWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _updateLayoutSize();
}

void LoginWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cover and link carry their own palettes, so a change of look must be written into them
  // again. Setting a child's palette sends the event to the child, so this handler does not call
  // itself.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    QPalette coverPalette = _cover->palette();
    coverPalette.setColor(QPalette::Window, vn::kit::theme(this).bg2);
    _cover->setPalette(coverPalette);
    QPalette link = _contact->palette();
    link.setColor(QPalette::WindowText, vn::kit::theme(this).primary);
    _contact->setPalette(link);
  }
}

bool LoginWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _contact && event->type() == QEvent::MouseButtonRelease) {
    openContact();
    // The release is consumed here and does not reach the label.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
