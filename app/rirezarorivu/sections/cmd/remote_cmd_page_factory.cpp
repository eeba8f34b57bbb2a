#include "remote_cmd_page_factory.h"

RemoteCMDPage* createRemoteCmdPage(const QString& remoteId, RemoteCMDPage::CloseRegistration closeRegistration,
                                   QWidget* parent) {
  return new RemoteCMDPage(remoteId, std::move(closeRegistration), parent);
}
