/*
 * Builds a static, vertically centred view whose parts are all made in the constructor; later only
 * the reasons box can be reached, through reasonsBox().
 */
#include "plugin_connect_retry_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "plugin_step_parts.h"

using namespace Qt::Literals::StringLiterals;

PluginConnectRetryWidget::PluginConnectRetryWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"pluginConnectRetryWidget"_s);
  const AppLocalizations& t = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  // This stretch and the equal one at the end share the spare height, which keeps the group in the
  // middle.
  column->addStretch(1);
  column->addWidget(new PluginAssetPicture(u"plugin_connect_net_failed"_s, 100, this), 0, Qt::AlignHCenter);
  column->addSpacing(12);
  auto* text = new QLabel(t.retry_connect_tips(), this);
  text->setObjectName(u"pluginRetryText"_s);
  text->setFont(vn::kit::font(this, 14));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addSpacing(20);
  // The box gets 117 as an argument and as its fixed height; change both together.
  _reasons = new PluginReasonsBox(t.mightBe(), t.commonMsgDisconnected1(), 117, this);
  _reasons->setFixedHeight(117);
  column->addWidget(_reasons, 0, Qt::AlignHCenter);
  column->addStretch(1);
}
