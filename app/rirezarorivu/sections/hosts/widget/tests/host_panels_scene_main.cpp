// host-panels-scene: the host detail panel's cable section of a W7 host whose ports all report,
// for the screen test. The back end is unreachable, so the panel shows the status the host
// already holds. Prints where each row lies and what it says, as one JSON line, once shown.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "device_cables_widget.h"
#include "host_panel_rows.h"
#include "hosts_model_fixture.h"
#include "localization_scope.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

QJsonObject report(const QWidget& window, const DeviceCablesWidget& panel) {
  QJsonObject lines;
  if (const auto* heading = panel.findChild<QLabel*>(u"cablesHeading"_s)) {
    QJsonObject entry = areaOf(heading, &window);
    entry.insert(u"texts"_s, QJsonArray{heading->text()});
    lines.insert(u"heading"_s, entry);
  }
  for (const QString& name : {u"connectRow"_s, u"outputRow"_s, u"extraOutputRow"_s}) {
    const auto* row = panel.findChild<QWidget*>(name);
    if (!row) continue;
    QJsonObject entry = areaOf(row, &window);
    QJsonArray labels;
    for (const QLabel* label : row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      QJsonObject one = areaOf(label, &window);
      one.insert(u"text"_s, label->text());
      labels.append(one);
    }
    entry.insert(u"labels"_s, labels);
    lines.insert(name, entry);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // Nothing listens there: the status read fails at once and the held status stays.
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:1"_s);

  const auto host = hosts_test::hardwareHost(u"2000000001"_s, u"pexaw7"_s);
  hosts_test::setStatus(*host, R"({"version":1,"device":{"hdmiin":1,"hdmiout":1,"usb1":1,
      "usb2":0,"typeb":1,"typec":0},"network":{}})");

  QWidget window;
  window.setWindowTitle(u"vn-host-panels-scene"_s);
  window.setStyleSheet(u"QWidget { background: #FFFFFF; color: #1D2129; font-size: 14px; }"_s);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 24);
  auto* panel = new DeviceCablesWidget(host, false, nullptr, &window);
  layout->addWidget(panel);
  layout->addStretch(1);
  window.resize(560, 240);
  window.show();
  QObject::connect(panel, &DeviceCablesWidget::configurationShown, &window, [&window, panel] {
    QTimer::singleShot(300, &window, [&window, panel] {
      const QByteArray line = QJsonDocument(report(window, *panel)).toJson(QJsonDocument::Compact);
      std::fprintf(stdout, "%s\n", line.constData());
      std::fflush(stdout);
    });
  });
  return application.exec();
}
