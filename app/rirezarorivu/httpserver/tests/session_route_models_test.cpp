// The records the session routes build from request bodies, the port-forward address rule, the
// absolute-path check and the remote file operation result.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "bridge_path_helper.h"
#include "control_events.h"
#include "desktop_events.h"
#include "file_events.h"
#include "http_errors.h"
#include "qstring_print.h"
#include "remote_file_op_result.h"
#include "session_data.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject bodyJson(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
QJsonObject bodyJson(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

}  // namespace

TEST(DesktopEventsTest, ClickReadsItsFieldsAndWritesTheWindowsMap) {
  const MouseClickEvent click =
      MouseClickEvent::fromJson(bodyJson(R"({"session_id":"s","coordinates":[0.5,0.5],"button":"left","clicks":2})"));
  const QCborMap map = click.toMap();
  EXPECT_EQ(map.value(u"button"_s).toInteger(), 0);
  EXPECT_EQ(map.value(u"clicks"_s).toInteger(), 2);
  EXPECT_EQ(map.value(u"eventType"_s).toInteger(), 1);
  EXPECT_EQ(map.value(u"coordinates"_s).toMap().value(u"x"_s).toDouble(), 0.5);
  EXPECT_EQ(map.keys().first().toString(), u"session_id"_s);
  EXPECT_EQ(click.toString(), u"MouseClickEvent(sessionId: s, x: 0.5, y: 0.5, button: VNMouseButton.left, clicks: 2)"_s);
  EXPECT_EQ(click, MouseClickEvent::fromJson(bodyJson(R"({"session_id":"s","coordinates":"0.5,0.5","button":0,"clicks":"2"})")));
  EXPECT_EQ(qHash(click), qHash(MouseClickEvent(click)));

  const struct {
    const char* body;
    bool valid;
  } cases[] = {
      {R"({"session_id":"s","coordinates":[1,1],"button":"left"})", false},
      {R"({"session_id":"s","coordinates":[1,1],"button":"left","clicks":0})", true},
      {R"({"session_id":"s","coordinates":[1,1],"button":"X2","clicks":1})", true},
      {R"({"session_id":"s","coordinates":[1,1],"button":5,"clicks":1})", false},
      {R"({"session_id":"s","coordinates":[1,1],"button":"back","clicks":1})", false},
      {R"({"session_id":"","coordinates":[1,1],"button":"left","clicks":1})", false},
      {R"({"session_id":"s","coordinates":"nowhere","button":"left","clicks":1})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MouseClickEvent::tryFromJson(bodyJson(c.body)).has_value(), c.valid) << c.body;
  EXPECT_EQ(MouseClickEvent::tryFromJson(bodyJson(R"({"session_id":"s","coordinates":[1,1],"button":"X2","clicks":1})"))->button,
            VNMouseButton::x2);
  try {
    MouseClickEvent::fromJson(bodyJson(R"({"session_id":"s"})"));
    FAIL() << "no format error";
  } catch (const vn::httpserver::FormatError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), uR"(Invalid MouseClickEvent JSON: {"session_id":"s"})"_s);
  }
}

// Coordinates are fractions of the remote screen: its edges are in, and anything past them
// (pixel coordinates above all) is a body that breaks the rules, never a click in a corner.
TEST(DesktopEventsTest, PointerEventsTakeOnlyFractionsOfTheScreen) {
  const struct {
    const char* point;
    bool valid;
    bool readable = true;
  } cases[] = {
      {"[0,0]", true},          {"[1,1]", true},           {"[0.25,0.75]", true},     {R"({"x":1,"y":0})", true},
      {R"("0.5,0.5")", true},   {"[800,600]", false},      {"[1.0001,0.5]", false},   {"[0.5,-0.01]", false},
      {R"({"x":-1,"y":0})", false}, {R"("640,480")", false}, {R"("nan,0.5")", false, false},
      {R"("inf,0.5")", false, false},
  };
  for (const auto& c : cases) {
    const QString point = QString::fromLatin1(c.point);
    const QString at = uR"({"session_id":"s","coordinates":)"_s + point;
    EXPECT_EQ(MouseClickEvent::tryFromJson(bodyJson((at + uR"(,"button":"left","clicks":1})"_s).toUtf8())).has_value(),
              c.valid) << c.point;
    EXPECT_EQ(MouseMoveEvent::tryFromJson(bodyJson((at + u"}"_s).toUtf8())).has_value(), c.valid) << c.point;
    EXPECT_EQ(MouseScrollEvent::tryFromJson(bodyJson((at + uR"(,"direction":"up","scroll_count":1})"_s).toUtf8()))
                  .has_value(),
              c.valid)
        << c.point;
    // One point off the screen spoils the whole drag; only an unreadable one is dropped.
    const QString drag = uR"({"session_id":"s","paths":[[0.5,0.5],)"_s + point + uR"(],"button":"left"})"_s;
    EXPECT_EQ(MouseDragEvent::tryFromJson(bodyJson(drag.toUtf8())).has_value(), c.valid || !c.readable) << c.point;
  }
}

TEST(DesktopEventsTest, ScrollDragAndKeyEventsFollowTheirRules) {
  const QCborMap scroll =
      MouseScrollEvent::fromJson(bodyJson(R"({"session_id":"s","coordinates":[0,0],"direction":"Down","scroll_count":3})"))
          .toMap();
  EXPECT_EQ(scroll.value(u"direction"_s).toInteger(), 1);
  EXPECT_EQ(scroll.keys().first().toString(), u"eventType"_s);
  EXPECT_FALSE(MouseScrollEvent::tryFromJson(bodyJson(R"({"session_id":"s","coordinates":[0,0],"direction":"down"})")));

  const MouseDragEvent drag = MouseDragEvent::fromJson(bodyJson(
      R"({"session_id":"s","paths":[[0,0],"bad",{"x":1,"y":1}],"button":"left","hold_keys":["shift","hyper"]})"));
  EXPECT_EQ(drag.paths.size(), 2);
  const QCborMap dragMap = drag.toMap();
  EXPECT_EQ(dragMap.value(u"hold_keys"_s).toArray(), (QCborArray{0, 7}));
  EXPECT_EQ(dragMap.value(u"eventType"_s).toInteger(), 4);
  EXPECT_FALSE(MouseDragEvent::tryFromJson(bodyJson(R"({"session_id":"s","paths":["bad"],"button":"left"})")));
  const MouseDragEvent noHeld = MouseDragEvent::fromJson(bodyJson(R"({"session_id":"s","paths":[[0,0]],"button":1})"));
  EXPECT_EQ(noHeld.toMap().value(u"hold_keys"_s).toArray(), QCborArray());
  MouseDragEvent emptyHeld = noHeld;
  emptyHeld.holdKeys = QList<VNMouseControl>{};
  EXPECT_FALSE(noHeld == emptyHeld);
  EXPECT_EQ(noHeld.toString(), u"MouseDragEvent(sessionId: s, pathsCount: 1, button: VNMouseButton.right, holdKeysCount: 0)"_s);

  const TypingkeysEvent keys = TypingkeysEvent::fromJson(bodyJson(R"({"session_id":"s","keys":["ctrl","shift","s"]})"));
  EXPECT_EQ(keys.toMap().value(u"controls"_s).toString(), u"ctrl,shift"_s);
  EXPECT_EQ(keys.toMap().value(u"key"_s).toString(), u"s"_s);
  const TypingkeysEvent single = TypingkeysEvent::fromJson(bodyJson(R"({"session_id":"s","keys":["Ctrl"]})"));
  EXPECT_EQ(single.toMap().value(u"controls"_s).toString(), u"ctrl"_s);
  EXPECT_EQ(single.toMap().value(u"key"_s).toString(), u""_s);
  EXPECT_EQ(TypingkeysEvent::fromJson(bodyJson(R"({"session_id":"s","keys":["ctrl","PgDn"]})")).unknownKeys,
            QStringList{u"PgDn"_s});
  EXPECT_EQ(keyListText({u"a"_s, u"b"_s}), u"[a, b]"_s);

  EXPECT_EQ(PressKeysEvent::fromJson(bodyJson(R"({"session_id":"s","keys":["a"]})")).toMap().value(u"press"_s).toInteger(), 2);
  EXPECT_FALSE(PressKeysEvent::tryFromJson(bodyJson(R"({"session_id":"s","keys":"a"})")));
  EXPECT_FALSE(TypingTextEvent::tryFromJson(bodyJson(R"({"session_id":"s","text":""})")));
  EXPECT_EQ(TypingTextEvent::fromJson(bodyJson(R"({"session_id":"s","text":"hi","delay":"20"})")).toMap().value(u"delay"_s).toInteger(),
            20);
  EXPECT_EQ(PasteTextEvent::fromJson(bodyJson(R"({"session_id":"s","text":"x"})")).toMap().value(u"eventType"_s).toInteger(), 7);
}

TEST(ControlEventsTest, CommandArgsAndPortForwardChannels) {
  const QCborMap command = ShellCommandEvent::fromJson(bodyJson(R"({"session_id":"s","command":"ls","args":["a","",5]})")).toMap();
  EXPECT_EQ(command.value(u"args"_s).toString(), u"a,5"_s);
  EXPECT_EQ(command.value(u"eventType"_s).toInteger(), 9);
  EXPECT_EQ(SshCommandEvent::fromJson(bodyJson(R"({"session_id":"s","command":"ls","args":"a b"})")).toMap().value(u"args"_s).toString(),
            u""_s);
  EXPECT_THROW(ShellCommandEvent::fromJson(bodyJson(R"({"session_id":"s"})")), vn::httpserver::FormatError);
  EXPECT_EQ(ScreenShotEvent::fromJson(bodyJson(R"({"session_id":"s"})")).toMap().value(u"eventType"_s).toInteger(), 0);

  const PortForwardEvent forward = PortForwardEvent::fromJson(
      bodyJson(R"({"session_id":"s","channels":[{"channel_id":"c1","address":"10.0.0.5","port":8080},7,{"channel_id":null}]})"));
  ASSERT_EQ(forward.channels.size(), 2);
  EXPECT_EQ(forward.channels.at(0).port, u"8080"_s);
  EXPECT_EQ(forward.channels.at(1).channelId, u""_s);
  EXPECT_EQ(forward.toMap().value(u"eventType"_s).toInteger(), 11);
  EXPECT_TRUE(PortForwardEvent::fromJson(bodyJson(R"({"session_id":"s","channels":"x"})")).channels.isEmpty());

  const struct {
    QString address;
    bool literal;
  } addresses[] = {{u"10.0.0.5"_s, true}, {u"::1"_s, true},      {u"fe80::1:2"_s, true}, {u"nas.lan"_s, false},
                   {u"1.2.3"_s, false},   {u"256.0.0.1"_s, false}, {u""_s, false},        {u"10.0.0.5 "_s, false},
                   {u"\u00e9.1.1.1"_s, false}};
  for (const auto& a : addresses) EXPECT_EQ(isIpLiteral(a.address), a.literal) << a.address.toStdString();
}

TEST(FileRouteModelsTest, AbsolutePathCheck) {
  const struct {
    QString path;
    bool absolute;
  } cases[] = {{uR"(C:\x\a.txt)"_s, true},  {u"/srv/a"_s, true},       {u"a.txt"_s, false},
               {u"C:a.txt"_s, false},        {uR"(\\?\C:\a)"_s, false},  {uR"(\\server\share\a.txt)"_s, true},
               {u""_s, false},               {u"/"_s, true},            {u"./a/b"_s, false},
               {uR"(C:\)"_s, true},          {u"C:/x/a.txt"_s, true}};
  for (const auto& c : cases) EXPECT_EQ(BridgePathHelper::isAbsolutePathValid(c.path), c.absolute) << c.path.toStdString();
}

TEST(FileRouteModelsTest, OperationResultRoundTripsAndReadsUnknownStatuses) {
  const RemoteFileOpResult started =
      RemoteFileOpResult::success(u"started"_s, QCborMap{{u"transfer_id"_s, u"7"_s}, {u"message"_s, u"over"_s}});
  const QCborMap map = started.toMap();
  EXPECT_EQ(map.value(u"message"_s).toString(), u"over"_s);
  EXPECT_EQ(map.value(u"status"_s).toString(), u"success"_s);
  const RemoteFileOpResult back = RemoteFileOpResult::fromMap(
      RemoteFileOpResult::fail(RemoteFileOpStatus::invalidArgument, u"bad"_s, {{u"x"_s, 1}}).toMap());
  EXPECT_EQ(back.status, RemoteFileOpStatus::invalidArgument);
  EXPECT_EQ(back.message, u"bad"_s);
  EXPECT_EQ(back.data, (QCborMap{{u"x"_s, 1}}));

  EXPECT_EQ(RemoteFileOpResult::fromMap({{u"status"_s, u"fileNotFound"_s}, {u"success"_s, true}}).status,
            RemoteFileOpStatus::fileNotFound);
  EXPECT_EQ(RemoteFileOpResult::fromMap({{u"status"_s, u"weird"_s}, {u"success"_s, false}}).status,
            RemoteFileOpStatus::failed);
  EXPECT_EQ(RemoteFileOpResult::fromMap({{u"success"_s, u"TRUE"_s}}).status, RemoteFileOpStatus::success);
  EXPECT_TRUE(RemoteFileOpResult::fromMap({{u"success"_s, true}}).data.isEmpty());

  ListFileEvent list{u"s"_s, u"#desktop"_s, std::nullopt, std::nullopt};
  EXPECT_EQ(list.toMap(), (QCborMap{{u"session_id"_s, u"s"_s}, {u"path"_s, u"#desktop"_s}, {u"eventType"_s, 12}}));
  const DeleteFileEvent removal{u"s"_s, u"/a"_s, false};
  EXPECT_EQ(removal.toMap().value(u"eventType"_s).toInteger(), 15);
}

TEST(SessionDataTest, WireNamesAndJson) {
  EXPECT_EQ(pluginWireName(PluginType::cmd), u"cmd2"_s);
  EXPECT_EQ(pluginWireName(PluginType::chatAudio), u"soundv2"_s);
  EXPECT_EQ(pluginWireName(PluginType::camera), u"newcamera"_s);
  EXPECT_EQ(pluginWireName(PluginType::portforward), u"forward"_s);
  EXPECT_EQ(pluginWireName(PluginType::desktopWatch), u"desktop"_s);
  EXPECT_THROW(pluginWireName(PluginType(42)), std::out_of_range);
  SessionData data;
  data.sessions.append(SessionItem{u"cmd2"_s, u"R1"_s, u""_s, u"r=R1;p=cmd2;t=cmd;h=remoteId;"_s});
  const QJsonObject out = data.toJson();
  EXPECT_EQ(out.value(u"total"_s).toInt(), 1);
  EXPECT_EQ(out.value(u"sessions"_s).toArray().first().toObject().value(u"type"_s).toString(), u"cmd2"_s);
  EXPECT_EQ(SessionData{}.toJson(), (QJsonObject{{u"total"_s, 0}, {u"sessions"_s, QJsonArray()}}));
}
