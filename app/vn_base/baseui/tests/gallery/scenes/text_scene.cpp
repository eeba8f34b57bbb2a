// Texts: a translated template with two marked actions, rich text that wraps and one cut to a
// line, and links at rest, with a hover background and disabled.

#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "text/multi_l10n_widget.h"
#include "text/pexa_link.h"
#include "text/pexa_rich_text.h"

VN_GALLERY_SCENE(text, "MultiL10nWidget with actions, PexaRichText wrapped and cut, PexaLink looks") {
  auto* column = new QVBoxLayout(ctx.stage());
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(18);
  auto tap = [&ctx](const QString& name) { return [&ctx, name] { ctx.log(QStringLiteral("onTap ") + name); }; };

  auto* agreement = new MultiL10nWidget(
      {.text = l10n().readUserAgreementAndPrivacyPolicy(),
       .params = {{QStringLiteral("userAgreement"),
                   MultiL10nAction{l10n().addDesktopShortcut(), tap(QStringLiteral("userAgreement"))}},
                  {QStringLiteral("privacyPolicy"),
                   MultiL10nAction{l10n().proceedImmediately(), tap(QStringLiteral("privacyPolicy"))}}}});
  ctx.name(agreement, QStringLiteral("agreement"));
  column->addWidget(agreement);

  const PexaTextSpan tree{.text = l10n().ifBrowserNotRespond(),
                          .children = {{.text = l10n().proceedImmediately(),
                                        .style = {.color = QColor(0xFF3773F5), .weight = QFont::Bold},
                                        .onTap = tap(QStringLiteral("rich"))}}};
  auto* rich = new PexaRichText({.text = tree});
  rich->setFixedWidth(260);
  ctx.name(rich, QStringLiteral("rich"));
  column->addWidget(rich, 0, Qt::AlignLeft);
  auto* cut = new PexaRichText({.text = {.text = l10n().rdMenuDesktopModeTip()},
                                .maxLines = 1,
                                .overflow = KitTextOverflow::ellipsis});
  cut->setFixedWidth(300);
  ctx.name(cut, QStringLiteral("rich-cut"));
  column->addWidget(cut, 0, Qt::AlignLeft);

  auto* link = new PexaLink({.title = l10n().proceedImmediately(), .onTap = tap(QStringLiteral("link"))});
  ctx.name(link, QStringLiteral("link"));
  column->addWidget(link, 0, Qt::AlignLeft);
  auto* shaded = new PexaLink(
      {.title = l10n().addDesktopShortcut(), .onTap = tap(QStringLiteral("shaded")), .fontSize = 12,
       .hoverBgColor = QColor(0xFFF2F3F5), .suffixBuilder = [](const QColor&) -> QWidget* { return nullptr; }});
  ctx.name(shaded, QStringLiteral("link-small"));
  column->addWidget(shaded, 0, Qt::AlignLeft);
  auto* disabled = new PexaLink({.title = l10n().proceedImmediately(), .disabled = true});
  ctx.name(disabled, QStringLiteral("link-disabled"));
  column->addWidget(disabled, 0, Qt::AlignLeft);
  column->addStretch(1);
}
