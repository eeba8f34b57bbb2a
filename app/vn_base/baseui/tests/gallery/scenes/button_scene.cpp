// Every button type in its colour themes, sizes and a disabled, fixed-size and cut-off label.

#include <QtWidgets/QGridLayout>

#include "app_localizations.h"
#include "button/list_item_button.h"
#include "button/pexa_button.h"
#include "gallery_scene.h"
#include "l10n.h"

VN_GALLERY_SCENE(button, "every PexaButton type, theme, size and state, and a ListItemButton") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(16);
  const QString save = l10n().save();
  // Makes a new handler at each call. The handlers refer to the context, which main keeps alive
  // after this function has returned, so they can still log when a button is tapped later.
  auto tap = [&ctx] { return [&ctx] { ctx.log(QStringLiteral("onTap")); }; };
  struct Entry {
    const char* name;
    PexaButtonOptions options;
  };
  // An entry sets just the options it is there to show; the loop fills in the text where it is
  // empty, and the handler.
  const Entry entries[] = {
      {"primary", {.text = save}},
      {"red", {.themeColor = BtnThemeColor::red}},
      {"border", {.type = BtnType::border}},
      {"general", {.type = BtnType::general}},
      {"noborder", {.type = BtnType::noborder}},
      {"disabled", {.disabled = true}},
      {"red-disabled", {.themeColor = BtnThemeColor::red, .disabled = true}},
      {"general-disabled", {.type = BtnType::general, .disabled = true}},
      {"mini", {.size = BtnSize::mini}},
      {"small", {.size = BtnSize::small}},
      {"large", {.size = BtnSize::large}},
      {"xlarge", {.size = BtnSize::xLarge}},
  };
  int index = 0;
  for (const Entry& entry : entries) {
    PexaButtonOptions options = entry.options;
    if (options.text.isEmpty()) options.text = save;
    options.onTap = tap();
    auto* button = new PexaButton(std::move(options));
    ctx.name(button, QString::fromLatin1(entry.name));
    // Four to a row: entry 6, red-disabled, lands in row 1, column 2. The twelve entries fill rows
    // 0 to 2, and the buttons below are placed by hand from row 3, so a thirteenth entry would
    // share a cell with the fixed one.
    grid->addWidget(button, index / 4, index % 4, Qt::AlignLeft | Qt::AlignVCenter);
    ++index;
  }
  auto* fixed = new PexaButton({.width = 200, .height = 48, .text = l10n().proceedImmediately(), .onTap = tap()});
  ctx.name(fixed, QStringLiteral("fixed"));
  grid->addWidget(fixed, 3, 0, 1, 2, Qt::AlignLeft);
  auto* cut = new PexaButton({.maxWidth = 140, .text = l10n().ifBrowserNotRespond(),
                              .type = BtnType::border, .onTap = tap()});
  ctx.name(cut, QStringLiteral("ellipsis"));
  grid->addWidget(cut, 3, 2, 1, 2, Qt::AlignLeft);
  auto* item = new ListItemButton({.text = l10n().addDesktopShortcut(), .onTap = tap()});
  ctx.name(item, QStringLiteral("list-item"));
  grid->addWidget(item, 4, 0, 1, 4);
  // The empty row 5 takes the spare height, which keeps the rows above together at the top.
  grid->setRowStretch(5, 1);
}
