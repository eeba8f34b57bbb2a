/*
 * Shows a line of rich text that joins two translated strings with a translated link to a help
 * page. The constructor builds the label once and refresh() fills it; changeEvent() calls
 * refresh() again when the palette or language changes, because colours and words are fixed in the
 * text when it is set. A click ends in openHelp(), which builds the address anew instead of taking
 * the one the label reports.
 */
#include "host_detail_setting_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QUrl>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "host_widget_parts_p.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

HostDetailSettingWidget::Hooks& HostDetailSettingWidget::hooks() {
  static Hooks instance;
  return instance;
}

HostDetailSettingWidget::HostDetailSettingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"HostDetailSettingWidget"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 4);
  _hint = new QLabel(this);
  _hint->setObjectName(u"kvmWakeUpHint"_s);
  _hint->setTextFormat(Qt::RichText);
  _hint->setWordWrap(true);
  _hint->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QFont font = _hint->font();
  font.setPixelSize(12);
  _hint->setFont(font);
  connect(_hint, &QLabel::linkActivated, this, [this](const QString&) { openHelp(); });
  column->addWidget(_hint);
  refresh();
}

HostDetailSettingWidget::~HostDetailSettingWidget() = default;

QString HostDetailSettingWidget::helpAddress() {
  return vn::platform::installSetting(u"host_detail"_s, u"short_link_host"_s) + u"/HbsWJd"_s;
}

void HostDetailSettingWidget::openHelp() {
  const QString address = helpAddress();
  const auto& open = hooks().openBrowser;
  if (open) {
    open(address);
    return;
  }
  host_widget_parts::runDetached(PexaUrlLauncher::openBrowser(QUrl(address)),
                                 u"[host_detail_setting_widget] [openHelp]"_s);
}

void HostDetailSettingWidget::refresh() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& theme = host_widget_parts::themeOf(this);
  // The multi-argument arg() fills all six places in one pass, so a percent sign followed by a
  // digit inside a translation is not taken for another placeholder. Escaping keeps "<" and "&" in
  // the texts from being read as HTML.
  _hint->setText(u"<span style=\"color:%1\"><b>%2</b> %3 </span><a href=\"%4\" style=\"color:%5;text-decoration:none\">%6</a>"_s
                     .arg(theme.text2.name(), texts.kvmWakeUpAddressSet().toHtmlEscaped(),
                          texts.kvmWOLSupportDesc().toHtmlEscaped(), helpAddress().toHtmlEscaped(), theme.primary.name(),
                          texts.kvmWOLKnowMore().toHtmlEscaped()));
}

void HostDetailSettingWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Rewriting the label leaves this widget's own palette alone, so refresh() does not set off
  // another round of this event.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) refresh();
}
