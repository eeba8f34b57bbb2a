#pragma once

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class CoveredWebPage;

// The compact settings' remote blacklist ("/appRemoteBacklist"): the web console's blacklist page
// at its user tab, in the handset layout, under the header "Remote control blacklist".
class AppRemoteBacklistWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppRemoteBacklistWidget(QWidget* parent = nullptr);

  // The common parameters again, then "&tab=user&userid=", "&token=" and "&platform=mobile"
  // (the identity on the web console only).
  static QCoro::Task<RequestContext> stateInterceptor(QString url, QHash<QString, QString> headers);
  CoveredWebPage* page() const { return _page; }

 private:
  CoveredWebPage* _page = nullptr;
};
