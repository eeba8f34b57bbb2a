/*
 * Maps a feature type to its handshake name, its address list name and whether it takes a tab. All
 * three lookups read one column of the same table row, chosen by the enum's value.
 */
#include "plugin_names.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace vn::plugin_mgr {

namespace {

// The two names differ for some types: camera is sent as camera but listed as newcamera. A type
// added to the enum needs its row at the same position, or the types after it get a neighbour's
// names.
struct NameRow {
  const char16_t* wire;
  const char16_t* address;
  bool tab;
};

// Indexed by PluginType.
constexpr std::array<NameRow, kPluginTypeCount> kRows = {{
    {u"desktop", u"desktop", true},               // desktop
    {u"desktop", u"desktop", true},               // desktopWatch
    {u"camera", u"newcamera", true},              // camera
    {u"file", u"file", true},                     // file
    {u"cmd", u"cmd2", true},                      // cmd
    {u"ssh", u"ssh", true},                       // ssh
    {u"rdp", u"rdp", true},                       // rdp
    {u"foldershare", u"foldershare", false},      // foldShare
    {u"soundv2", u"soundv2", false},              // audio
    {u"microphonev2", u"microphonev2", false},    // cameraAudio
    {u"sound_chat", u"sound_chat", false},        // chatAudio
    {u"restart", u"desktop", true},               // restart
    {u"shutdown", u"desktop", true},              // shutdown
    {u"extendscreen", u"extendscreen", true},     // extendScreen
    {u"auxiliary_channel", u"auxiliarychannel", false},  // auxchannel
    {u"soundv1", u"soundv1", false},              // audioV1
    {u"forward", u"forward", true},               // portforward
    {u"usbip", u"usbip", true},                   // usbip
    {u"projection_view", u"desktop", true},       // fastcodeProject
    {u"desktop", u"desktop", false},              // unknown
}};

// A value past the table falls back to the last row, the unknown type: desktop, without a tab. A
// negative value becomes a huge size_t, so the one comparison covers both ends.
const NameRow& row(PluginType type) {
  const auto index = static_cast<size_t>(type);
  return kRows.at(index < kRows.size() ? index : kRows.size() - 1);
}

}  // namespace

QString wireName(PluginType type) { return QString::fromUtf16(row(type).wire); }

QString addressPluginName(PluginType type) { return QString::fromUtf16(row(type).address); }

bool isTabPlugin(PluginType type) { return row(type).tab; }

}  // namespace vn::plugin_mgr
