#pragma once

// The host panels against the stand-in back end: an account with generated hosts, English texts
// and the app preferences in a fresh folder.

#include <QtCore/QJsonArray>
#include <QtWidgets/QLabel>

#include <optional>

#include "host_panel_rows.h"
#include "host_standin_fixture.h"
#include "hosts_model_fixture.h"
#include "localization_scope.h"
#include "preference_store_fixture.h"

namespace hosts_test {

class HostPanelsTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    generate(40);
    store.emplace(folder.path());
  }
  void TearDown() override {
    store.reset();
    HostStandinTest::TearDown();
  }

  void script(const QString& remoteId, QJsonObject fields) {
    using namespace Qt::Literals::StringLiterals;
    fields.insert(u"cmd"_s, u"hosts.detail"_s);
    fields.insert(u"userid"_s, host_test::kUserId);
    fields.insert(u"remote_id"_s, remoteId);
    ASSERT_TRUE(standin().command(fields).value(u"ok"_s).toBool());
  }
  qsizetype callCount(const QString& path) const { return callsTo(path).size(); }
  static QString id(int n) { return QString::number(2'000'000'000 + n); }

  // The cable names of a row, without their plugged-in marks.
  static QStringList cableNames(const QWidget* panel, const QString& row) {
    QStringList names;
    for (const QString& text : host_panel_rows::rowTexts(panel, row)) names.append(text.mid(2));
    return names;
  }

  QTemporaryDir folder;
  std::optional<vn::test::PreferenceStoreScope> store;
  LocalizationScope english{vn::l10n::Locale(QStringLiteral("en"))};
};

}  // namespace hosts_test
