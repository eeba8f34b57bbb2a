/*
 * Fills a text view with a localized agreement sentence whose placeholders become tappable links.
 * rebuild() is the single place that sets wording, link actions and colour; it runs once from the
 * constructor and again on palette or style changes. The actions hold just a key, and links()
 * turns that key into an address when the tap comes. The wording and the sign-in kind are separate
 * options, and the third link needs both to agree.
 */
#include "i_read_user_agreement_widget.h"

#include <QtCore/QEvent>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "sign_in_links.h"
#include "text/kit_url_opener.h"
#include "text/multi_l10n_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The returned text still holds its placeholders, written as <?key?>, for example
// <?privacyPolicy?>. The keys must match those used in links() and rebuild().
QString templateOf(ReadText type) {
  const AppLocalizations& texts = l10n();
  switch (type) {
    case ReadText::normal: return texts.iReadUserAgreementAndPrivacyPolicy();
    case ReadText::dialog: return texts.readUserAgreementAndPrivacyPolicy();
    case ReadText::thirdParty: return texts.iReadPexaAndThirdPartyAgreements();
    case ReadText::thirdPartyDialog: return texts.readPexaAndThirdPartyAgreements();
  }
  return {};
}

}  // namespace

IReadUserAgreementWidget::IReadUserAgreementWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _text = new MultiL10nWidget({});
  layout->addWidget(_text);
  rebuild();
}

IReadUserAgreementWidget::~IReadUserAgreementWidget() = default;

// Built afresh at each call, because the addresses can change with the look. A third-party wording
// with the mobile sign-in kind yields no thirdPartyPolicy entry, and neither does the huawei kind
// with a wording that lacks that placeholder.
QList<IReadUserAgreementWidget::Link> IReadUserAgreementWidget::links() const {
  QList<Link> result{{u"userAgreement"_s, sign_in_links::userAgreement()},
                     {u"privacyPolicy"_s, sign_in_links::privacyPolicy()}};
  if (_options.loginType == LoginType::huawei) {
    result.append({u"thirdPartyPolicy"_s, sign_in_links::huaweiTerms(this)});
  }
  // Only keys the wording places count.
  const QString text = templateOf(_options.type);
  QList<Link> shown;
  for (const Link& link : result) {
    if (text.contains(u"<?"_s + link.key + u"?>"_s)) shown.append(link);
  }
  return shown;
}

// Reads what the last rebuild() put into the view, unlike links(), which works from the options.
QString IReadUserAgreementWidget::plainText() const {
  QString text;
  for (const MultiL10nSpan& span : _text->spans()) text += span.text;
  return text;
}

// The layout has no margins, so the text's own height is the widget's height.
int IReadUserAgreementWidget::heightForWidth(int width) const { return _text->heightForWidth(width); }

QSize IReadUserAgreementWidget::sizeHint() const { return _text->sizeHint(); }

void IReadUserAgreementWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A theme switch reaches the palette; the dark look changes the terms' address and the colour.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) rebuild();
}

void IReadUserAgreementWidget::rebuild() {
  const AppLocalizations& texts = l10n();
  // The actions are handed to the text view, so they hold a guarded pointer and do nothing once
  // this widget is gone.
  const QPointer<IReadUserAgreementWidget> self(this);
  // Each link reads its address at the tap, so the terms follow the look in effect then.
  auto opener = [self](QString key) {
    return [self, key] {
      if (self.isNull()) return;
      for (const Link& link : self->links()) {
        // Keys are unique in links(), so one page opens at most; a key that is not listed there
        // opens nothing.
        if (link.key == key) vn::kit::openInBrowser(link.url);
      }
    };
  };
  QHash<QString, MultiL10nValue> params{
      {u"userAgreement"_s, MultiL10nAction{texts.userAgreement(), opener(u"userAgreement"_s)}},
      {u"privacyPolicy"_s, MultiL10nAction{texts.privacyPolicy(), opener(u"privacyPolicy"_s)}}};
  if (_options.loginType == LoginType::huawei) {
    params.insert(u"thirdPartyPolicy"_s, MultiL10nAction{texts.huaweiUserAgreement(), opener(u"thirdPartyPolicy"_s)});
  }
  // The theme colour is looked up again at each rebuild, while a colour given in the options
  // survives a theme switch.
  const QColor color = _options.textColor.value_or(vn::kit::theme(this).text2);
  _text->setOptions({.text = templateOf(_options.type),
                     .params = std::move(params),
                     .style = KitSpanStyle{.color = color, .fontSize = 14}});
}
