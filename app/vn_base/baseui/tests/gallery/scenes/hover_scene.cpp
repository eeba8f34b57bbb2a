// The hover icons, hover containers and the throttled card; move the pointer over them. The help
// glyph and the social pictures are also shown as the pointer leaves them, once each at rest and
// once under a pointer the scene sends in, with the help glyph's bubble.

#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QLinearGradient>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "gallery_scene.h"
#include "hover/debounce_gesture_detector.h"
#include "hover/hover_color_icon.h"
#include "hover/hover_image_button.h"
#include "hover/icon_widget.h"
#include "hover/icon_with_tooltip.h"
#include "hover/interactive_icon.h"
#include "hover/pexa_hover_container.h"
#include "hover/pexa_hover_icon_widget.h"
#include "hover/pexa_icon_button.h"
#include "hover/response_bg_color_widget.h"
#include "icon/glyph_icon.h"
#include "k_color.h"
#include "l10n.h"
#include "tooltip/tooltip_controller.h"

namespace {

// The pointer as the window system reports it entering `widget`.
void sendPointerIn(QWidget* widget) {
  // QRectF keeps the exact middle: a 20 by 20 widget gives (10, 10), where the whole-number centre
  // of a QRect would be (9, 9).
  const QPointF at = QRectF(widget->rect()).center();
  // The event carries the same point three times: within the widget, within its window and on the
  // screen. mapTo needs an ancestor or the widget itself, which window() guarantees.
  QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
  // sendEvent delivers before it returns, so the event can live on the stack. The real cursor does
  // not move.
  QApplication::sendEvent(widget, &enter);
}

// Derives both picture paths from the network's name: "douyin" gives douyin.png at rest and
// douyin_hover.png under the pointer. The same name tags the enter and exit log lines, and the
// callbacks keep a copy of it because the parameter may be gone when the pointer comes.
HoverColorIcon* socialIcon(GalleryContext& ctx, const QString& network, double width) {
  const QString pictures = QStringLiteral("assets/images/social_media/") + network;
  return new HoverColorIcon({.url = QStringLiteral("https://example.com/vornic/") + network,
                             .name = network,
                             .normalPicture = pictures + QStringLiteral(".png"),
                             .hoverPicture = pictures + QStringLiteral("_hover.png"),
                             .pictureWidth = width,
                             .onEnter = [&ctx, network](QEvent*) { ctx.log(QStringLiteral("onEnter ") + network); },
                             .onExit = [&ctx, network](QEvent*) { ctx.log(QStringLiteral("onExit ") + network); }});
}

}  // namespace

// Grid rows by number: 0 holds the icon buttons, 1 the transfer states, 2 the card and the menu
// row, 3 the throttled label, 4 is left free for the bubble, 5 holds the help glyphs and 6 the
// social pictures. Row 7 and column 5 take the spare room. Hovering starts later, from two timers
// set at the end.
VN_GALLERY_SCENE(hover, "hover icons and icon buttons, hover containers and the throttled card") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setSpacing(16);
  // A factory: each call returns a new callback that logs the same "onTap", so the log does not
  // tell which widget was tapped.
  auto tap = [&ctx] { return [&ctx] { ctx.log(QStringLiteral("onTap")); }; };

  auto* iconButton = new PexaIconButton({.builder =
                                             [](bool isHovered) -> QWidget* {
                                               // The builder makes a new glyph for the hover state
                                               // it is given. At rest it passes no colour and
                                               // leaves the choice to GlyphIcon.
                                               return new GlyphIcon(
                                                   {.icon = PexaGlyphs::help(),
                                                    .size = 16,
                                                    .color = isHovered ? std::optional(QColor::fromRgba(KColor::kBlue))
                                                                       : std::nullopt});
                                             },
                                         .onTap = tap()});
  ctx.name(iconButton, QStringLiteral("icon-button"));
  grid->addWidget(iconButton, 0, 0);
  auto* close = new HoverImageButton({.onTap = tap(), .color = QColor::fromRgba(0xFF7C7D80),
                                      .hoverColor = QColor::fromRgba(KColor::kRed)});
  ctx.name(close, QStringLiteral("close"));
  grid->addWidget(close, 0, 1);
  auto* selected = new PexaHoverIconWidget({.icon = PexaGlyphs::closeSmall(), .selected = true, .onTap = tap()});
  ctx.name(selected, QStringLiteral("hover-icon-selected"));
  grid->addWidget(selected, 0, 2);
  auto* plain = new PexaHoverIconWidget({.icon = PexaGlyphs::closeSmall(), .onTap = tap()});
  ctx.name(plain, QStringLiteral("hover-icon"));
  grid->addWidget(plain, 0, 3);
  auto* interactive = new InteractiveIcon({.icon = PexaGlyphs::help(), .color = QColor::fromRgba(0xFFA8A9AD),
                                           .hoverColor = QColor::fromRgba(KColor::kBlue)});
  ctx.name(interactive, QStringLiteral("interactive"));
  grid->addWidget(interactive, 0, 4);

  int column = 0;
  // The names below use the state's number, so reordering the FileTransferState values would
  // rename the items.
  for (FileTransferState state : {FileTransferState::transferring, FileTransferState::failed,
                                  FileTransferState::paused, FileTransferState::transferred}) {
    auto* icon = new IconWidget(state);
    // A finished transfer shows an empty box of no width: nothing to report.
    if (state != FileTransferState::transferred) ctx.name(icon, QStringLiteral("transfer-%1").arg(int(state)));
    // The finished icon goes into the grid as well, in column 3; it merely gets no name.
    grid->addWidget(icon, 1, column++);
  }

  QLinearGradient gradient(0, 0, 1, 0);
  // In object mode the gradient's ends are fractions of the painted shape, so 0 to 1 spans the
  // card from left to right at whatever width. In the default mode the same numbers would mean a
  // ramp one unit wide.
  gradient.setCoordinateMode(QGradient::ObjectMode);
  gradient.setColorAt(0, QColor::fromRgba(0xFFE8F0FE));
  gradient.setColorAt(1, QColor::fromRgba(0xFFF7F8FA));
  auto* card = new PexaHoverContainer({.decoration = {.gradient = gradient, .radius = 8},
                                       .hoverColor = QColor::fromRgba(0xFFF2F3F5),
                                       .hoverBorderColor = QColor::fromRgba(KColor::kBlue),
                                       .child = new QLabel(l10n().themeSystem()),
                                       .alignment = Qt::AlignCenter,
                                       .width = 180,
                                       .height = 64,
                                       .onTap = tap()});
  ctx.name(card, QStringLiteral("hover-card"));
  grid->addWidget(card, 2, 0, 1, 3);
  auto* row = new ResponseBgColorWidget({.child = new QLabel(l10n().save()), .color = QColor::fromRgba(0xFFF2F3F5)});
  row->setFixedSize(160, 32);
  ctx.name(row, QStringLiteral("menu-row"));
  grid->addWidget(row, 2, 3, 1, 2);
  auto* throttled = new DebounceGestureDetector({.child = new QLabel(l10n().proceedImmediately()), .onTap = tap()});
  throttled->setFixedSize(160, 32);
  ctx.name(throttled, QStringLiteral("debounced"));
  grid->addWidget(throttled, 3, 0, 1, 3);

  // Room above the help glyphs for a two-line bubble. Each of the rest is shown twice, at rest and
  // with the pointer sent in once the scene is laid out; the bubble follows after its delay.
  grid->setRowMinimumHeight(4, 48);
  // Widgets that get the pointer later, gathered by place and copied into the timer below.
  QList<QWidget*> hovered;
  // Holding hovered by reference is fine here because place is called only while the scene is
  // being built. The suffix keeps the two copies apart: "help" at rest and "help-hovered" under
  // the pointer.
  auto place = [&ctx, grid, &hovered](QWidget* widget, const QString& name, int row, int column, bool hover) {
    ctx.name(widget, hover ? name + QStringLiteral("-hovered") : name);
    grid->addWidget(widget, row, column, Qt::AlignLeft);
    if (hover) hovered << widget;
  };
  // The first pass puts the resting copies in columns 0, 0 and 2, the second the hovered ones in
  // columns 3, 1 and 3. Each pass needs new widgets, since a widget can sit in one place only.
  for (bool hover : {false, true}) {
    place(new IconWithTooltip({.tooltip = l10n().controlCreditIngSecurityTips()}), QStringLiteral("help"), 5,
          hover ? 3 : 0, hover);
    place(socialIcon(ctx, QStringLiteral("douyin"), 20), QStringLiteral("douyin"), 6, hover ? 1 : 0, hover);
    place(socialIcon(ctx, QStringLiteral("xiaohongshu"), 36), QStringLiteral("xiaohongshu"), 6, hover ? 3 : 2, hover);
  }
  grid->addWidget(new QLabel(l10n().socialMediaFollowUs()), 6, 4, 1, 2);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(5, 1);
  // The list is captured by copy, as the local one is gone when the timer fires. With the stage as
  // the timer's context, the call is dropped if the stage is destroyed first.
  QTimer::singleShot(30, ctx.stage(), [hovered] {
    for (QWidget* widget : hovered) sendPointerIn(widget);
  });
  auto* naming = new QTimer(ctx.stage());
  // The bubble has no fixed moment of appearing here, so the timer looks every 5 ms until the
  // shared controller has one, then names it and retires. deleteLater is used because the timer is
  // still inside its own signal. Should no bubble come, it goes on looking until the stage deletes
  // it.
  QObject::connect(naming, &QTimer::timeout, naming, [&ctx, naming] {
    if (QWidget* bubble = TooltipController::instance().bubble()) {
      ctx.name(bubble, QStringLiteral("help-tooltip"));
      naming->deleteLater();
    }
  });
  naming->start(5);
}
