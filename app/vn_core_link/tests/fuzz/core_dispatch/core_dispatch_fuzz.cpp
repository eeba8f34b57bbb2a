// Fuzz entry of the core bridge's dispatcher. An input is one message as the core posts it: the
// first 48 bytes are the header, given as a byte list (element 0), and the rest is the payload,
// read with the standard codec as a list of elements (any other value is one element; bytes
// that do not decode are one byte-list element). Listeners of every feature are registered under
// core plug-in id 1, so messages of every scope reach their decoders and listeners.
//
// A malformed message is reported and dropped inside the dispatcher; any exception that leaves it
// is a fault (element 0 is always a byte list here, the one kind whose errors it must catch).

#include <QtCore/QByteArray>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <cstddef>
#include <cstdint>

#include "console_print.h"
#include "plugin_entity_map.h"
#include "printing_listeners.h"
#include "recording_logger.h"
#include "standard_codec.h"
#include "vn_core_link_events.h"
#include "vn_logger.h"

namespace {

constexpr int kAppIndex = 1;
constexpr int kCorePluginId = 1;

vn::test::RecordingLogger& logger() {
  static vn::test::RecordingLogger instance;
  return instance;
}

void setUpOnce() {
  static const bool done = [] {
    vn::core_link::registerPrintingListeners(kAppIndex, [](const QString&) {});
    PluginEntityMap::instance().add(kAppIndex, PluginEntityInfo{kCorePluginId, 0});
    vn::c_adapter::setConsolePrinter([](const QString&) {});
    VnLogger::setImpl(&logger());
    return true;
  }();
  (void)done;
}

QVariantList payloadOf(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  try {
    const QVariant value = vn::toolkit::StandardCodec::decode(bytes);
    if (value.typeId() == QMetaType::QVariantList) return value.toList();
    return {value};
  } catch (const vn::toolkit::CodecError&) {
    return {QVariant(bytes)};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  setUpOnce();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  QVariantList message{QVariant(input.left(48))};
  message.append(payloadOf(input.mid(48)));
  VNCoreLinkEventDispatch(QVariant(message));
  logger().clear();
  return 0;
}
