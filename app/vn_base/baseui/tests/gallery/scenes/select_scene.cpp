// Select inputs: one with its menu opened by a tap on the arrow, one in the disabled look, one
// without options; beside them a popup menu box with plain, selected and divided items.

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "select/pexa_select_input.h"

VN_GALLERY_SCENE(select, "PexaSelectInput open, disabled and empty; a PexaPopupMenuBox with its item looks") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setHorizontalSpacing(40);
  grid->setVerticalSpacing(16);
  const QList<PexaSelectInputTypeModel> options = {
      {.value = QStringLiteral("system"), .label = l10n().themeSystem()},
      {.value = QStringLiteral("minimize"), .label = l10n().minimize()},
      {.value = QStringLiteral("maximize"), .label = l10n().maximize()},
      {.value = QStringLiteral("full"), .label = l10n().enterFullScreen(), .disabled = true}};
  auto report = [&ctx](const QString& value) { ctx.log(QStringLiteral("onChanged ") + value); };

  auto* open = new PexaSelectInput({.onChanged = report, .options = options});
  open->setFixedWidth(324);
  ctx.name(open, QStringLiteral("select"));
  grid->addWidget(open, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  auto* disabled = new PexaSelectInput({.onChanged = report, .options = options, .enabledStyle = true});
  disabled->setFixedWidth(300);
  ctx.name(disabled, QStringLiteral("select-disabled"));
  grid->addWidget(disabled, 0, 1, Qt::AlignLeft | Qt::AlignTop);
  auto* empty = new PexaSelectInput({.onChanged = report});
  empty->setFixedWidth(300);
  ctx.name(empty, QStringLiteral("select-empty"));
  grid->addWidget(empty, 1, 1, Qt::AlignLeft | Qt::AlignTop);

  auto item = [&ctx](const QString& text, PexaPopupMenuItem::Options options) {
    options.child = new QLabel(text);
    options.onTap = [&ctx, text] { ctx.log(QStringLiteral("onTap ") + text); };
    return new PexaPopupMenuItem(std::move(options));
  };
  auto* selected = item(l10n().maximize(), {.selected = true});
  auto* box = new PexaPopupMenuBox({.children = {item(l10n().minimize(), {}), selected,
                                                 item(l10n().exitFullScreen(), {.showDivider = true}),
                                                 item(l10n().save(), {})},
                                    .minWidth = 95});
  ctx.name(box, QStringLiteral("box"));
  grid->addWidget(box, 2, 1, Qt::AlignLeft | Qt::AlignTop);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);

  // Once shown, a tap on the arrow opens the menu (after the select's 10 ms); a real click would
  // have brought the window forward first.
  QTimer::singleShot(0, open, [open] {
    open->activateWindow();
    QTest::mouseClick(open->arrow(), Qt::LeftButton);
  });
  QTimer::singleShot(60, open, [&ctx, open] {
    if (QWidget* panel = open->menu()->menuPanel()) ctx.name(panel, QStringLiteral("menu"));
    if (open->menuOpen()) ctx.log(QStringLiteral("menu shown"));
  });
}
