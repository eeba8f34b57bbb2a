// Page frames: the desktop page header with a Beta badge, a column of cells in their looks, a
// link row and the empty state with its button.

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "cell/cell_link_item_widget.h"
#include "cell/pexa_cell.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "stack_page/beta_tips.h"
#include "stack_page/pexa_empty_widget.h"
#include "stack_page/pexa_page_header.h"

// Stacks the page parts from top to bottom in one vertical layout on the stage, and names them so
// that they can be told apart in the context. The four cells go through one local helper that
// names, wires and places them, while the header, link row and empty state are built directly.
// Taps reach the log through callbacks that hold ctx by reference.
VN_GALLERY_SCENE(frames, "PexaPageHeader, PexaCell looks, CellLinkItemWidget, PexaEmptyWidget and BetaTips") {
  const AppLocalizations& texts = l10n();
  auto* column = new QVBoxLayout(ctx.stage());
  // No top margin, so the header touches the stage's upper edge.
  column->setContentsMargins(16, 0, 16, 16);
  column->setSpacing(8);
  auto* header = new PexaPageHeader({.title = texts.unbindDevice(), .isHandset = false, .showBack = true,
                                     .onBack = [&ctx] { ctx.log(QStringLiteral("onBack")); },
                                     .trailing = new BetaTips});
  ctx.name(header, QStringLiteral("header"));
  column->addWidget(header);
  auto cell = [&ctx, column](const char* name, PexaCell::Options options) {
    // The pointer is kept until a tap comes, so name must be a string literal or live as long. The
    // first cell logs "onTap plain".
    options.onTap = [&ctx, name] { ctx.log(QStringLiteral("onTap ") + QString::fromLatin1(name)); };
    // Moved from here on: onTap has to be set before this line.
    auto* made = new PexaCell(std::move(options));
    ctx.name(made, QString::fromLatin1(name));
    column->addWidget(made);
  };
  cell("plain", {.title = texts.unbindDevice(), .showArrow = true});
  cell("value", {.title = texts.unbindDevice(), .subtitle = texts.unbindDeviceConfirm(), .value = texts.save()});
  cell("selected", {.title = texts.unbindDevice(), .isSelected = true});
  cell("badge", {.title = texts.unbindDevice(), .isWebLink = true, .showBadge = true});
  auto* link = new CellLinkItemWidget({.title = texts.unbindDevice(), .linkText = texts.save(),
                                       .onTap = [&ctx] { ctx.log(QStringLiteral("onTap link")); }});
  ctx.name(link, QStringLiteral("link"));
  column->addWidget(link);
  auto* empty = new PexaEmptyWidget({.type = PexaEmptyType::operation, .text = texts.unbindDeviceConfirm(),
                                     .buttonText = texts.save(), .onTap = [&ctx] { ctx.log(QStringLiteral("onTap empty")); }});
  ctx.name(empty, QStringLiteral("empty"));
  // The one part with a stretch factor, so it takes the height the others leave.
  column->addWidget(empty, 1);
}
