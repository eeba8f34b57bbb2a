/*
 * Lays out a fixed-size bar whose content is settled once, in the constructor, by the type it
 * receives. Only the type `credit` fills the box, with a line of text beside a help link and a
 * second line below; with another type the box stays empty and the link pointer stays null. A tap
 * on the link reads the address from the installation's settings and opens it in the browser
 * through a coroutine that the tap does not wait for.
 */
#include "plugin_connect_widget_bottom.h"

#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include <qcoro/qcorotask.h>

#include "app_localizations.h"
#include "install_settings.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "plugin_step_parts.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBottomWidth = 560;
constexpr int kBottomHeight = 88;

// Takes the address by value, so the coroutine keeps its own copy across the co_await. The caller
// drops the task, so a launch failure is logged here, where it can still be seen.
QCoro::Task<> openBottomHelpPage(QString address) {
  try {
    const QUrl url(address);
    co_await PexaUrlLauncher::openBrowser(url);
  } catch (const UrlLaunchError& error) {
    VnLogger::warning(u"[plugin_connect_widget_bottom] [openHelp] "_s + error.message());
  }
}

}  // namespace

PluginConnectWidgetBottom::PluginConnectWidgetBottom(int, int, QMargins, PluginBottomType type, QWidget* parent)
    : QWidget(parent), _type(type) {
  setObjectName(u"pluginConnectWidgetBottom"_s);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 20, 0, 24);
  outer->setSpacing(0);
  _box = new QWidget(this);
  _box->setObjectName(u"pluginBottomBox"_s);
  _box->setFixedSize(kBottomWidth, kBottomHeight);
  outer->addWidget(_box, 0, Qt::AlignHCenter);
  // The outer margins plus the box give 20 + 88 + 24 = 132; change the margins and this sum
  // together.
  setFixedHeight(20 + kBottomHeight + 24);
  auto* column = new QVBoxLayout(_box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop);
  if (type != PluginBottomType::credit) return;

  const AppLocalizations& t = getLocalizations(this);
  auto* first = new QWidget(_box);
  first->setFixedSize(kBottomWidth, 22);
  auto* row = new QHBoxLayout(first);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* version = new QLabel(t.controlCreditIngCheckVersion(), first);
  version->setObjectName(u"pluginBottomVersion"_s);
  version->setFont(vn::kit::font(this, 14));
  row->addWidget(version);
  // Starts without text because eliding needs the link's own font, which is set first.
  _helpLink = new PluginTapLabel(QString(), [] { openBottomHelpPage(helpPageUrl()); }, first);
  _helpLink->setObjectName(u"pluginBottomHelp"_s);
  _helpLink->setFont(vn::kit::font(this, 14));
  // A version text 300 wide leaves 560 - 12 - 300 = 248 for the link; one 540 wide leaves 8, which
  // is raised to 24.
  const int room = kBottomWidth - 12 - vn::kit::textWidth(version->font(), version->text());
  _helpLink->setText(_helpLink->fontMetrics().elidedText(t.controlCreditIngOpenAppReview(), Qt::ElideRight,
                                                          std::max(room, 24)));
  QPalette palette = _helpLink->palette();
  palette.setColor(QPalette::WindowText, pluginLinkColor());
  _helpLink->setPalette(palette);
  row->addWidget(_helpLink);
  row->addStretch(1);
  column->addWidget(first);
  auto* second = new QLabel(t.controlCreditIngNotificationDisabled(), _box);
  second->setObjectName(u"pluginBottomNotification"_s);
  second->setFixedSize(kBottomWidth, 22);
  second->setFont(vn::kit::font(this, 14));
  column->addWidget(second);
}

QString PluginConnectWidgetBottom::helpPageUrl() {
  return vn::platform::installSetting(u"connect_screens"_s, u"credit_help_url"_s);
}
