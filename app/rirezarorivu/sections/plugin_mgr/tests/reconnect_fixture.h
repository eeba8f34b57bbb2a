#pragma once

#include <QtCore/QJsonObject>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_mgr_fixture.h"

namespace vn::test {

// A feature manager over the stand-in core whose scenario rules shape each connection, with one
// recording state listener on the pair under test.
class ReconnectTest : public PluginMgrTest {
 protected:
  void TearDown() override {
    harness().command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("clear-scenarios")}});
    PluginMgrTest::TearDown();
  }

  // A rule for the next connection start only (later starts connect normally).
  static void firstStart(const QString& name) {
    ASSERT_TRUE(harness().command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("scenario")},
                                              {QStringLiteral("fn"), QStringLiteral("connect_plugin")},
                                              {QStringLiteral("nth"), 1},
                                              {QStringLiteral("name"), name}}));
  }

  void listen(PluginType type, const QString& remoteId) {
    listener = std::make_shared<RecordingStateListener>(QStringLiteral("L"), heard);
    VNPluginMgr::share().addWeakListener(listener, type, remoteId);
  }

  static bool waitState(PluginType type, const QString& remoteId, PluginState state) {
    return StandinHarness::waitFor([&] { return VNPluginMgr::share().state(type, remoteId) == state; });
  }

  // Connects and waits until the pair reaches `state` through the core's events.
  std::shared_ptr<VNPluginConnector> connectUntil(const std::shared_ptr<VNHost>& host, PluginType type,
                                                  PluginState state) {
    EXPECT_EQ(connect(host, type), 0);
    EXPECT_TRUE(waitState(type, host->remoteId(), state)) << toString(state).toStdString();
    return VnPluginConnectorMgr::getConnector(type, host->remoteId());
  }

  // Moves the clock in one-second steps until `done` or `limitMs` passed.
  void advanceUntil(const std::function<bool()>& done, qint64 limitMs) {
    for (qint64 passed = 0; !done() && passed < limitMs; passed += 1000) clock->advance(1000);
  }

  QStringList heardSince(const QString& entry) const {
    const qsizetype at = heard->lastIndexOf(entry);
    return at < 0 ? QStringList() : heard->mid(at);
  }

  std::shared_ptr<QStringList> heard = std::make_shared<QStringList>();
  std::shared_ptr<RecordingStateListener> listener;
};

inline QString st(PluginState state, std::optional<qint64> code = std::nullopt) {
  return QStringLiteral("L:") + toString(state) + (code ? QStringLiteral(":") + QString::number(*code) : QString());
}

}  // namespace vn::test
