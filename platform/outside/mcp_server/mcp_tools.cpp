/*
 * Builds the table of tools that the server offers and checks a call's arguments against the
 * schema of the tool it names. Small builders put together JSON Schema objects, makeTools() joins
 * them with a name, an HTTP method and a path, and mcpTools() keeps the finished table for the
 * life of the process. The same schema object serves twice: tools/list publishes it to the client,
 * and handleRpc() passes it to mcpArgumentError() before it contacts the tool server. The checker
 * knows just the keywords these builders write, so a new keyword in a builder is published but has
 * no effect on calls until checked() handles it too.
 */
#include "mcp_tools.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QStringList>

#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

using Property = std::pair<QString, QJsonObject>;

// A minLength of 0 leaves the keyword out, which checked() reads as no lower limit, so "" passes.
// The default of 1 makes an argument that is given carry some text; whether it must be given at
// all is decided by the "required" list of the enclosing object().
QJsonObject text(const QString& description, int minLength = 1) {
  QJsonObject schema{{u"type"_s, u"string"_s}, {u"description"_s, description}};
  if (minLength > 0) schema.insert(u"minLength"_s, minLength);
  return schema;
}

// The limits are optionals because 0 is a real limit: the tests below ask whether a limit was
// given, not whether it is nonzero, so the minimum of 0 for "clicks" is written and -1 is refused.
QJsonObject integer(const QString& description, std::optional<int> minimum = std::nullopt,
                    std::optional<int> maximum = std::nullopt) {
  QJsonObject schema{{u"type"_s, u"integer"_s}, {u"description"_s, description}};
  if (minimum) schema.insert(u"minimum"_s, *minimum);
  if (maximum) schema.insert(u"maximum"_s, *maximum);
  return schema;
}

QJsonObject boolean(const QString& description) {
  return {{u"type"_s, u"boolean"_s}, {u"description"_s, description}};
}

// The values are matched exactly, with case: "left" passes for a mouse button, "Left" does not.
QJsonObject choice(const QString& description, const QStringList& values) {
  return {{u"type"_s, u"string"_s}, {u"description"_s, description}, {u"enum"_s, QJsonArray::fromStringList(values)}};
}

// With minItems at 0 an empty array fits. Each element is checked against the one items schema, so
// the elements share a single type.
QJsonObject list(const QString& description, const QJsonObject& items, int minItems = 0) {
  QJsonObject schema{{u"type"_s, u"array"_s}, {u"description"_s, description}, {u"items"_s, items}};
  if (minItems > 0) schema.insert(u"minItems"_s, minItems);
  return schema;
}

// Naming a property here makes it allowed, not mandatory; names in required must be present. Each
// entry of anyOfRequired is one set of names, and at least one set must be present in full, so
// {{"name"}, {"desc"}} accepts either or both. Since additionalProperties is false, a misspelt
// argument is reported instead of being passed on unnoticed. Properties are stored by key, so
// their order in the list does not matter.
QJsonObject object(const QList<Property>& properties, const QStringList& required = {},
                   const QList<QStringList>& anyOfRequired = {}) {
  QJsonObject members;
  for (const Property& property : properties) members.insert(property.first, property.second);
  QJsonObject schema{{u"type"_s, u"object"_s}, {u"properties"_s, members}, {u"additionalProperties"_s, false}};
  if (!required.isEmpty()) schema.insert(u"required"_s, QJsonArray::fromStringList(required));
  if (!anyOfRequired.isEmpty()) {
    QJsonArray anyOf;
    for (const QStringList& names : anyOfRequired) anyOf.append(QJsonObject{{u"required"_s, QJsonArray::fromStringList(names)}});
    schema.insert(u"anyOf"_s, anyOf);
  }
  return schema;
}

// Both ends are included, and the type is "number" because "integer" would refuse 0.5.
QJsonObject fraction(const QString& description) {
  return {{u"type"_s, u"number"_s}, {u"description"_s, description}, {u"minimum"_s, 0}, {u"maximum"_s, 1}};
}

// A point on the remote screen as fractions of its width and height, never pixels.
QJsonObject point(const QString& description) {
  // Both coordinates are required. A pixel position such as x = 640 is over the maximum of 1 and
  // is refused, while x = 1 is accepted and means the right edge. The description is added
  // afterwards because object() takes none.
  QJsonObject schema = object({{u"x"_s, fraction(u"0 is the left edge, 1 the right edge"_s)},
                               {u"y"_s, fraction(u"0 is the top edge, 1 the bottom edge"_s)}},
                              {u"x"_s, u"y"_s});
  schema.insert(u"description"_s, description);
  return schema;
}

// This and sessionId() return the key together with its schema, so tools that share the argument
// publish the same name and wording. The key must still be listed in the tool's required names to
// be mandatory.
Property remoteId() { return {u"remote_id"_s, text(u"The host's remote id, as list_devices gives it"_s)}; }
Property sessionId() {
  return {u"session_id"_s, text(u"The session id that open_desktop, connect_plugin or query_sessions gave"_s)};
}

const QStringList kButtons{u"left"_s, u"right"_s, u"middle"_s, u"x1"_s, u"x2"_s};
// Both common names of a modifier are listed, as "ctrl" and "control", since the enum test knows
// no synonyms.
const QStringList kHeldKeys{u"shift"_s, u"ctrl"_s, u"control"_s, u"alt"_s, u"option"_s, u"win"_s, u"command"_s};
// Shared by query_sessions and connect_plugin, so a feature name added here is accepted by both.
const QStringList kFeatures{u"desktop"_s,     u"desktop_view"_s, u"camera"_s, u"file"_s,   u"cmd"_s,
                            u"ssh"_s,         u"rdp"_s,          u"foldershare"_s, u"soundv2"_s,
                            u"microphonev2"_s, u"sound_chat"_s,  u"restart"_s, u"shutdown"_s,
                            u"extendscreen"_s, u"auxiliary_channel"_s, u"portforward"_s, u"usbip"_s};

// An object without properties: {} fits, and any member is refused as unknown. A call that leaves
// its arguments out fits too, because handleRpc() then checks an empty object.
QJsonObject none() { return object({}); }

// Each row gives name, description, HTTP method, path and argument schema. Names must be unique,
// since handleRpc() takes the first match. The method also decides how arguments travel:
// askToolServer() puts those of a GET in the query, turning each value into a plain string, so the
// GET tools here take just strings and integers; lists and nested objects belong to POST tools.
// Rules that exist just in a description, such as at most one non-modifier key in typing_keys, are
// told to the client but not tested by checked().
QList<McpTool> makeTools() {
  const QJsonObject onHost = object({remoteId()}, {u"remote_id"_s});
  const QJsonObject inSession = object({sessionId()}, {u"session_id"_s});
  // "args" is optional, and its items have a minLength of 0 because an empty string can be a
  // meaningful command-line argument.
  const QJsonObject commandLine = object({sessionId(), {u"command"_s, text(u"The program or command to run"_s)},
                                          {u"args"_s, list(u"Its arguments, in order"_s, text(u"One argument"_s, 0))}},
                                         {u"session_id"_s, u"command"_s});
  return {
      {u"hello"_s, u"Checks that the remote-control app answers."_s, "GET", "/hello", none()},
      {u"verify_token"_s, u"Asks the app whether its API token is accepted."_s, "POST", "/api/v1/test", none()},
      {u"list_devices"_s, u"Lists the account's hosts."_s, "GET", "/api/v1/device/list", none()},
      {u"search_devices"_s, u"Searches the account's hosts by keyword."_s, "GET", "/api/v1/device/search",
       object({{u"keyword"_s, text(u"Part of a host's name, remote id or description; empty lists all"_s, 0)},
               {u"limit"_s, integer(u"At most this many hosts (default 100)"_s, 1, 100)}})},
      {u"device_info"_s, u"Reads one host's details."_s, "GET", "/api/v1/device/info", onHost},
      {u"add_device"_s, u"Adds a host."_s, "POST", "/api/v1/device/add",
       object({{u"name"_s, text(u"The new host's name"_s)}, {u"desc"_s, text(u"Its description"_s, 0)}}, {u"name"_s})},
      {u"remove_device"_s, u"Removes a host."_s, "POST", "/api/v1/device/remove", onHost},
      {u"update_device"_s, u"Renames a host or changes its description."_s, "POST", "/api/v1/device/update",
       object({remoteId(), {u"name"_s, text(u"The new name"_s)}, {u"desc"_s, text(u"The new description"_s, 0)}},
              {u"remote_id"_s}, {{u"name"_s}, {u"desc"_s}})},
      {u"shutdown_device"_s, u"Shuts a host down."_s, "POST", "/api/v1/device/shutdown", onHost},
      {u"restart_device"_s, u"Restarts a host."_s, "POST", "/api/v1/device/restart", onHost},
      {u"wakeup_device"_s, u"Wakes a host up."_s, "POST", "/api/v1/device/wakeup", onHost},
      {u"open_desktop"_s, u"Opens a remote desktop on a host; its answer carries the session_id of the input tools."_s,
       "POST", "/api/v1/control/desktop/open", onHost},
      {u"close_desktop"_s, u"Closes a host's remote desktop."_s, "POST", "/api/v1/control/desktop/close", onHost},
      {u"click_mouse"_s, u"Clicks in a remote desktop session."_s, "POST", "/api/v1/control/desktop/click_mouse",
       object({sessionId(), {u"coordinates"_s, point(u"Where to click"_s)},
               {u"button"_s, choice(u"The mouse button"_s, kButtons)},
               {u"clicks"_s, integer(u"How many clicks (2 for a double click)"_s, 0)}},
              {u"session_id"_s, u"coordinates"_s, u"button"_s, u"clicks"_s})},
      {u"move_mouse"_s, u"Moves the pointer in a remote desktop session."_s, "POST", "/api/v1/control/desktop/move_mouse",
       object({sessionId(), {u"coordinates"_s, point(u"Where the pointer goes"_s)}}, {u"session_id"_s, u"coordinates"_s})},
      {u"scroll_mouse"_s, u"Scrolls in a remote desktop session."_s, "POST", "/api/v1/control/desktop/scroll_mouse",
       object({sessionId(), {u"coordinates"_s, point(u"Where to scroll"_s)},
               {u"direction"_s, choice(u"Which way the wheel turns"_s, {u"up"_s, u"down"_s, u"left"_s, u"right"_s})},
               {u"scroll_count"_s, integer(u"How many wheel steps"_s, 0, 100)}},
              {u"session_id"_s, u"coordinates"_s, u"direction"_s, u"scroll_count"_s})},
      {u"drag_mouse"_s, u"Drags in a remote desktop session."_s, "POST", "/api/v1/control/desktop/drag_mouse",
       object({sessionId(), {u"paths"_s, list(u"The points the pointer passes, in order"_s, point(u"One point"_s), 1)},
               {u"button"_s, choice(u"The button held down"_s, kButtons)},
               {u"hold_keys"_s, list(u"Keys held during the drag"_s, choice(u"One key"_s, kHeldKeys))}},
              {u"session_id"_s, u"paths"_s, u"button"_s})},
      {u"typing_text"_s, u"Types text in a remote desktop session."_s, "POST", "/api/v1/control/desktop/typing_text",
       object({sessionId(), {u"text"_s, text(u"The text to type"_s)},
               {u"delay"_s, integer(u"Milliseconds after each character"_s, 0)}},
              {u"session_id"_s, u"text"_s})},
      {u"paste_text"_s, u"Pastes text in a remote desktop session."_s, "POST", "/api/v1/control/desktop/paste_text",
       object({sessionId(), {u"text"_s, text(u"The text to paste"_s)}}, {u"session_id"_s, u"text"_s})},
      {u"typing_keys"_s, u"Presses a key combination in a remote desktop session."_s, "POST",
       "/api/v1/control/desktop/typing_keys",
       object({sessionId(),
               {u"keys"_s, list(u"Modifiers and at most one other key, as [\"ctrl\", \"shift\", \"s\"]"_s,
                                text(u"One key name"_s), 1)},
               {u"delay"_s, integer(u"Milliseconds between the keys"_s, 0)}},
              {u"session_id"_s, u"keys"_s})},
      {u"press_keys"_s, u"Sends keys down, up or as clicks in a remote desktop session."_s, "POST",
       "/api/v1/control/desktop/press_keys",
       object({sessionId(), {u"keys"_s, list(u"The keys, in order"_s, text(u"One key name"_s), 1)},
               {u"press"_s, choice(u"down, up or click (the default)"_s, {u"down"_s, u"up"_s, u"click"_s})}},
              {u"session_id"_s, u"keys"_s})},
      {u"query_sessions"_s, u"Lists the open sessions."_s, "GET", "/api/v1/control/sessions",
       object({{u"type"_s, choice(u"Only sessions of this feature"_s, kFeatures)}})},
      {u"plugin_state"_s, u"Reads a session's feature state."_s, "GET", "/api/v1/control/pluginstate", inSession},
      {u"connect_plugin"_s, u"Opens a feature on a host."_s, "POST", "/api/v1/control/connect",
       object({{u"type"_s, choice(u"The feature to open"_s, kFeatures)}, remoteId(),
               {u"fastcode"_s, text(u"The host's partner ID, when it is not one of the account's hosts"_s)}},
              {u"type"_s}, {{u"remote_id"_s}, {u"fastcode"_s}})},
      {u"disconnect_plugin"_s, u"Closes a session's feature."_s, "POST", "/api/v1/control/disconnect", inSession},
      {u"screenshot"_s, u"Takes a screenshot of a desktop or camera session."_s, "POST", "/api/v1/control/screenshot",
       inSession},
      {u"shell_command"_s, u"Runs a command line in a console session."_s, "POST", "/api/v1/control/command", commandLine},
      {u"ssh_command"_s, u"Runs a command line in an SSH session."_s, "POST", "/api/v1/control/sshcommand", commandLine},
      {u"port_forward"_s, u"Opens port-forwarding channels in a session."_s, "POST", "/api/v1/control/portforward",
       object({sessionId(),
               {u"channels"_s,
                list(u"The channels to open"_s,
                     object({{u"channel_id"_s, text(u"An id of this request's own, unique among its channels"_s)},
                             {u"address"_s, text(u"The IPv4 or IPv6 address the host connects to"_s)},
                             {u"port"_s, integer(u"The port there"_s, 1, 65535)}},
                            {u"channel_id"_s, u"address"_s, u"port"_s}),
                     1)}},
              {u"session_id"_s, u"channels"_s})},
      {u"list_files"_s, u"Lists a remote folder of a file session."_s, "GET", "/api/v1/control/file/list",
       object({sessionId(), {u"path"_s, text(u"The folder; empty for the remote desktop folder"_s, 0)},
               {u"limit"_s, integer(u"At most this many entries"_s, 1)},
               {u"keyword"_s, text(u"Only entries whose name contains it"_s, 0)}},
              {u"session_id"_s})},
      {u"transfer_state"_s, u"Reads the transfers of a file session."_s, "GET", "/api/v1/control/file/transfer/state",
       object({sessionId(), {u"transfer_id"_s, text(u"The transfer, or \"all\""_s)}}, {u"session_id"_s, u"transfer_id"_s})},
      {u"make_folder"_s, u"Creates a remote folder."_s, "POST", "/api/v1/control/file/mkdir",
       object({sessionId(), {u"path"_s, text(u"The folder to create it in"_s)}, {u"name"_s, text(u"Its name"_s)}},
              {u"session_id"_s, u"path"_s, u"name"_s})},
      {u"remove_file"_s, u"Removes a remote file or folder."_s, "POST", "/api/v1/control/file/remove",
       object({sessionId(), {u"path"_s, text(u"The file or folder"_s)},
               {u"recursive"_s, boolean(u"Also a folder that is not empty"_s)}},
              {u"session_id"_s, u"path"_s})},
      {u"rename_file"_s, u"Renames a remote file or folder."_s, "POST", "/api/v1/control/file/rename",
       object({sessionId(), {u"path"_s, text(u"The file or folder"_s)}, {u"new_name"_s, text(u"Its new name"_s)}},
              {u"session_id"_s, u"path"_s, u"new_name"_s})},
      {u"transfer_file"_s, u"Starts an upload or download."_s, "POST", "/api/v1/control/file/transfer",
       object({sessionId(),
               {u"transfer_type"_s, choice(u"up or upload, down or download"_s, {u"up"_s, u"upload"_s, u"down"_s, u"download"_s})},
               {u"local_path"_s, text(u"The file on this computer"_s)},
               {u"remote_path"_s, text(u"The absolute path on the host"_s)},
               {u"override"_s, boolean(u"Replace a file that is already there"_s)}},
              {u"session_id"_s, u"transfer_type"_s, u"local_path"_s, u"remote_path"_s, u"override"_s})},
      {u"cancel_transfer"_s, u"Cancels a transfer, or all of them with \"all\"."_s, "POST",
       "/api/v1/control/file/transfer/cancel",
       object({sessionId(), {u"transfer_id"_s, text(u"The transfer, or \"all\""_s)}}, {u"session_id"_s, u"transfer_id"_s})},
  };
}

// Going through QVariant gives text for numbers as well as strings. The result is used in error
// messages, for enum values and for the names of one anyOf set.
QString joined(const QJsonArray& values) {
  QStringList names;
  for (const QJsonValue& value : values) names << value.toVariant().toString();
  return names.join(u", "_s);
}

// JSON has a single number type, so "integer" is judged by value: 2 and 2.0 both pass, 2.5 does
// not. A type name that matches none of the string comparisons is treated as a number.
bool hasType(const QJsonValue& value, const QString& type) {
  if (type == u"string"_s) return value.isString();
  if (type == u"boolean"_s) return value.isBool();
  if (type == u"array"_s) return value.isArray();
  if (type == u"object"_s) return value.isObject();
  if (!value.isDouble() || !std::isfinite(value.toDouble())) return false;
  return type != u"integer"_s || std::trunc(value.toDouble()) == value.toDouble();
}

// Returns the first mismatch as a sentence for the assistant, or an empty string when the value
// fits. It calls itself for array items and object members, extending name on the way, so a bad
// port in the first channel is reported as "channels[0].port must be at most 65535". The name is
// empty for the arguments as a whole.
QString checked(const QJsonObject& schema, const QJsonValue& value, const QString& name) {
  const QString type = schema.value(u"type"_s).toString();
  // The type has to be tested first. The tests further down run just for values of their own kind,
  // so without this line the string "abc" given for a fraction would skip the range tests and
  // pass.
  if (!type.isEmpty() && !hasType(value, type)) return name + u" must be "_s + (type == u"integer"_s ? u"an "_s : u"a "_s) + type;
  if (schema.contains(u"enum"_s) && !schema.value(u"enum"_s).toArray().contains(value)) {
    return name + u" must be one of "_s + joined(schema.value(u"enum"_s).toArray());
  }
  if (value.isDouble()) {
    const double number = value.toDouble();
    // Presence is tested before the limit is read, because a missing keyword reads as 0: without
    // contains(), the maximum test below would refuse every positive number that has no upper
    // limit. Limits are inclusive, so a "limit" of 1 to 100 accepts 100 and refuses 101.
    if (schema.contains(u"minimum"_s) && number < schema.value(u"minimum"_s).toDouble()) {
      return name + u" must be at least "_s + schema.value(u"minimum"_s).toVariant().toString();
    }
    if (schema.contains(u"maximum"_s) && number > schema.value(u"maximum"_s).toDouble()) {
      return name + u" must be at most "_s + schema.value(u"maximum"_s).toVariant().toString();
    }
  }
  // Blanks at both ends are not counted, so "  " has length 0 here and is refused where minLength
  // is 1. A schema without minLength reads as 0, which no length is below. The message says
  // "empty" because the tools in this table use no minimum above 1.
  if (value.isString() && value.toString().trimmed().size() < schema.value(u"minLength"_s).toInt()) {
    return name + u" must not be empty"_s;
  }
  if (value.isArray()) {
    const QJsonArray items = value.toArray();
    if (items.size() < schema.value(u"minItems"_s).toInt()) {
      return name + u" must have at least "_s + QString::number(schema.value(u"minItems"_s).toInt()) + u" item(s)"_s;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
      // Positions in the message count from 0, so the third point of a drag is "paths[2]".
      const QString error = checked(schema.value(u"items"_s).toObject(), items.at(i), name + u'[' + QString::number(i) + u']');
      if (!error.isEmpty()) return error;
    }
  }
  if (value.isObject()) {
    const QJsonObject members = value.toObject();
    const QJsonObject properties = schema.value(u"properties"_s).toObject();
    // The prefix keeps top-level names bare, as "session_id", and gives nested ones their path, as
    // "coordinates.x".
    const QString prefix = name.isEmpty() ? QString() : name + u'.';
    // Missing members are reported before the given ones are examined, so a call lacking
    // "session_id" hears of that first even if its button is wrong too. Only presence counts here:
    // a member given as null gets past this loop and then fails its type test.
    for (const QJsonValue& required : schema.value(u"required"_s).toArray()) {
      if (!members.contains(required.toString())) return prefix + required.toString() + u" is required"_s;
    }
    const QJsonArray anyOf = schema.value(u"anyOf"_s).toArray();
    // Starts as true when the schema has no anyOf, so the requirement below applies just to tools
    // that state alternatives.
    bool oneGiven = anyOf.isEmpty();
    QStringList alternatives;
    for (const QJsonValue& alternative : anyOf) {
      const QJsonArray names = alternative.toObject().value(u"required"_s).toArray();
      // One missing name rules out this set, but a later set can still satisfy the rule. For
      // update_device with only "remote_id", both sets fail and the message is "one of name or
      // desc is required".
      bool all = true;
      for (const QJsonValue& member : names) all = all && members.contains(member.toString());
      oneGiven = oneGiven || all;
      alternatives << joined(names);
    }
    if (!oneGiven) return u"one of "_s + alternatives.join(u" or "_s) + u" is required"_s;
    // The loop runs over what was given, not over what the schema knows, which is how unknown
    // names are found; optional members left out are simply not visited. For click_mouse with x =
    // 640, it reaches "coordinates", the nested call reaches "x", and the answer is "coordinates.x
    // must be at most 1".
    for (auto it = members.begin(); it != members.end(); ++it) {
      if (!properties.contains(it.key())) {
        if (schema.value(u"additionalProperties"_s) == QJsonValue(false)) return prefix + it.key() + u" is not an argument of this tool"_s;
        continue;
      }
      const QString error = checked(properties.value(it.key()).toObject(), it.value(), prefix + it.key());
      if (!error.isEmpty()) return error;
    }
  }
  return {};
}

}  // namespace

// The table is built on the first call and then shared, so the returned reference stays valid
// while the server runs. Building it inside the function also means that the first request, not
// program start, triggers makeTools(), when the string lists above already exist.
const QList<McpTool>& mcpTools() {
  static const QList<McpTool> tools = makeTools();
  return tools;
}

// An empty result means the arguments fit. The empty name marks the top level, so messages start
// with the argument's own name. The caller has to rule out non-object arguments beforehand,
// because the parameter type can no longer show them.
QString mcpArgumentError(const QJsonObject& schema, const QJsonObject& arguments) {
  return checked(schema, arguments, QString());
}
