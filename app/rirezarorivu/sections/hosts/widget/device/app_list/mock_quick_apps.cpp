/*
 * Builds placeholder app records by passing small CBOR maps through
 * VNHostQuickApp::fromRemotesJson, numbering from 1 in the order of the icon list, so index 0
 * becomes app_key_1 with the "file" icon.
 */
#include "mock_quick_apps.h"

#include <QtCore/QCborMap>

using namespace Qt::Literals::StringLiterals;

QList<VNHostQuickApp> mockQuickApps() {
  static const QStringList icons{u"file"_s, u"figma"_s, u"gmail"_s, u"ms365"_s,
                                 u"vornic"_s, u"netflix"_s, u"teams"_s};
  QList<VNHostQuickApp> apps;
  for (qsizetype i = 0; i < icons.size(); ++i) {
    const QString n = QString::number(i + 1);
    apps.append(VNHostQuickApp::fromRemotesJson(
        QCborMap{{u"app_key"_s, QString(u"app_key_"_s + n)},
                 {u"app_name"_s, QString(u"app_name_"_s + n)},
                 {u"icon"_s, QString(u"assets/images/app_icons/"_s + icons.at(i) + u".png"_s)}}));
  }
  return apps;
}
