#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "console_print.h"
#include "i_logger.h"
#include "plugin_entity_map.h"
#include "printing_listeners.h"
#include "vn_core_link_events.h"
#include "vn_core_link_types.h"
#include "vn_logger.h"

namespace vn::core_link::test {

// Records what reaches the log facade, one "<level>: <text>" entry per call.
class RecordingLogger final : public ILogger {
 public:
  void logInfo(const QString& text) override { lines.append(QStringLiteral("info: ") + text); }
  void logDebug(const QString& text) override { lines.append(QStringLiteral("debug: ") + text); }
  void logWarning(const QString& text) override { lines.append(QStringLiteral("warning: ") + text); }
  void logError(const QString& text, const std::optional<QString>&) override {
    lines.append(QStringLiteral("error: ") + text);
  }
  void logRaw(const QString& text) override { lines.append(QStringLiteral("raw: ") + text); }
  QStringList lines;
};

// One 32-bit pair of an argument, in header order (first half, second half).
struct Halves {
  qint32 h = 0;
  qint32 l = 0;
};

inline QByteArray headerBytes(quint32 scope, quint32 type, quint32 id,
                              std::initializer_list<Halves> args = {}) {
  VN_MsgHeader_ header{};
  header.scope = scope;
  header.type = type;
  header.id = id;
  size_t i = 0;
  for (const Halves& arg : args) {
    header.args[i].asUnion64.h32.asInt32 = arg.h;
    header.args[i].asUnion64.l32.asInt32 = arg.l;
    ++i;
  }
  return QByteArray(reinterpret_cast<const char*>(&header), sizeof header);
}

// A message: the header as a byte list, then the payload elements.
inline QVariantList message(const QByteArray& header, std::initializer_list<QVariant> payload = {}) {
  QVariantList list{QVariant(header)};
  for (const QVariant& element : payload) {
    list.append(element);
  }
  return list;
}

// Printing listeners of every kind under a fresh app index mapped to a fresh core id, with the
// console and the log facade captured.
class CoreDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int nextIndex = 100;
    index = nextIndex++;
    coreId = 50000 + index;
    registerPrintingListeners(index, [calls = _calls, timeline = _timeline](const QString& call) {
      calls->append(call);
      timeline->append(call);
    });
    PluginEntityMap::instance().add(index, PluginEntityInfo{coreId, 0});
    vn::c_adapter::setConsolePrinter([console = _console, timeline = _timeline](const QString& line) {
      console->append(line);
      timeline->append(line);
    });
    VnLogger::setImpl(&logger);
  }

  void TearDown() override {
    PluginEntityMap::instance().remove(index);
    vn::c_adapter::setConsolePrinter({});
    VnLogger::setImpl(nullptr);
  }

  void dispatch(const QVariantList& list) { VNCoreLinkEventDispatch(QVariant(list)); }
  void dispatch(quint32 scope, quint32 type, std::initializer_list<Halves> args = {},
                std::initializer_list<QVariant> payload = {}) {
    dispatch(message(headerBytes(scope, type, static_cast<quint32>(coreId), args), payload));
  }

  const QStringList& calls() const { return *_calls; }
  const QStringList& console() const { return *_console; }
  // Listener calls and console lines in the order they happened.
  const QStringList& timeline() const { return *_timeline; }
  void clearRecords() {
    _calls->clear();
    _console->clear();
    _timeline->clear();
    logger.lines.clear();
  }

  int index = 0;
  int coreId = 0;
  RecordingLogger logger;

 private:
  std::shared_ptr<QStringList> _calls = std::make_shared<QStringList>();
  std::shared_ptr<QStringList> _console = std::make_shared<QStringList>();
  std::shared_ptr<QStringList> _timeline = std::make_shared<QStringList>();
};

}  // namespace vn::core_link::test
