#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

// The common web view's request interceptor: signs the address in before the view loads it. The
// app's own pages get "platform" = "mobile", "userid" and "token" (the token also as a header); a
// shop page of the client pages gets them inside its fragment; a member page goes through the
// account web site's token sign-in; any other address gets the common parameters and "platform"
// only, so a jump never carries the token to an outside site.
QCoro::Task<RequestContext> mobileWebTokenInterceptor(QString url, QHash<QString, QString> headers);

// A shop page of the app: https on the client pages' host, path "/vornshop.html".
bool isOwnVornshopPage(const QString& url);
