/*
 * Shows or hides a small label according to one host's connected flag. refresh() does all the
 * work: it runs once at construction and again on each changed() signal, and looks the host up by
 * its id every time.
 */
#include "device_controlling_tag_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "l10n.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

DeviceControllingTagWidget::DeviceControllingTagWidget(QString remoteId, QObject* homeNotifier, VNHostMgr* hostMgr,
                                                       QWidget* parent)
    : QWidget(parent), _remoteId(std::move(remoteId)), _hostMgr(hostMgr ? hostMgr : &VNHostMgr::share()) {
  setObjectName(u"DeviceControllingTagWidget"_s);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 0, 0);
  _tag = new QLabel(getLocalizations(this).takeoverControling(), this);
  _tag->setObjectName(u"controllingTag"_s);
  QFont font = _tag->font();
  font.setPixelSize(10);
  _tag->setFont(font);
  _tag->setStyleSheet(
      u"QLabel#controllingTag { color: #3773F5; border: 1px "
      u"solid #3773F5; border-radius: 4px;"
      " padding: 2px 4px; }"_s);
  layout->addWidget(_tag);
  // Connected by name, so any QObject with a changed() signal will do; the match is checked at run
  // time, and refresh() must stay a slot.
  if (homeNotifier) connect(homeNotifier, SIGNAL(changed()), this, SLOT(refresh()));
  refresh();
}

DeviceControllingTagWidget::~DeviceControllingTagWidget() = default;

void DeviceControllingTagWidget::refresh() {
  const std::shared_ptr<VNHost> host = _hostMgr->hostGroupGetHost(_remoteId);
  // A host missing from the cache counts as not controlled.
  _shown = host && host->isConnected;
  _tag->setVisible(_shown);
  // No room is left for a hidden tag.
  layout()->setContentsMargins(_shown ? 4 : 0, 0, 0, 0);
}
