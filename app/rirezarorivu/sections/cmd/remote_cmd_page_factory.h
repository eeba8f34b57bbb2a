#pragma once

#include <QtCore/QString>

#include "remote_cmd_page.h"

class QWidget;

// The console window of a connected console feature, as the feature connect screen builds it:
// the host's remote id and the screen's registration of the quit question. The plug-in and
// channel ids of the session are not needed: the console reaches its feature by remote id.
RemoteCMDPage* createRemoteCmdPage(const QString& remoteId, RemoteCMDPage::CloseRegistration closeRegistration,
                                   QWidget* parent = nullptr);
