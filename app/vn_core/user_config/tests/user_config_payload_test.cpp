/*
 * Checks how user configuration modules are read from JSON maps and written back, without a back
 * end. Names are resolved first, then ConfigModule picks the configuration class for the module,
 * and UserConfigPayload applies that to a list. The rules differ by field: an unknown module name
 * throws ArgumentError, while an unknown type or unusable config_data falls back to a default.
 * Expected output is compared as text, so key order counts.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "argument_error.h"
#include "common_module_config.h"
#include "config_module.h"
#include "little_z_module_config.h"
#include "module_name.h"
#include "json_test_helpers.h"
#include "ordered_compact_json.h"
#include "remote_template_module_config.h"
#include "user_config_payload.h"

using namespace Qt::Literals::StringLiterals;

TEST(ModuleName, WireNamesAreMatchedExactly) {
  const struct {
    ModuleName module;
    QString wire;
    QString text;
  } known[] = {{ModuleName::common, u"common"_s, u"ModuleName.common"_s},
               {ModuleName::remoteTemplate, u"remote-template"_s, u"ModuleName.remoteTemplate"_s},
               {ModuleName::littlez, u"littlez"_s, u"ModuleName.littlez"_s}};
  for (const auto& c : known) {
    EXPECT_EQ(wireName(c.module), c.wire);
    EXPECT_EQ(fromWireName(c.wire), c.module);
    EXPECT_EQ(toString(c.module), c.text);
  }
  // Each entry is a near miss: wrong case, empty, the member name instead of the wire name
  // "remote-template", and a trailing space. No trimming or case folding may make them match.
  for (const QString& unknown : {u"Common"_s, u""_s, u"remoteTemplate"_s, u"littlez "_s}) {
    try {
      fromWireName(unknown);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure without leaving the
      // test, so the other names are still tried.
      ADD_FAILURE() << unknown.toStdString();
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.name(), u"module"_s);
      EXPECT_EQ(error.message(), u"Unsupported module name"_s);
      // The error carries the rejected text unchanged, including the trailing space of "littlez ".
      EXPECT_EQ(error.invalidValue(), unknown);
    }
  }
}

TEST(ConfigModuleType, ReadsByNameIgnoringCaseAndDefaultsToUser) {
  const struct {
    const char* json;
    ConfigModuleType type;
  } cases[] = {{R"({"module":"common","type":"REMOTE"})", ConfigModuleType::remote},
               {R"({"module":"common","type":"remote"})", ConfigModuleType::remote},
               {R"({"module":"common","type":"User"})", ConfigModuleType::user},
               {R"({"module":"common","type":""})", ConfigModuleType::user},
               {R"({"module":"common","type":"admin"})", ConfigModuleType::user},
               {R"({"module":"common","type":7})", ConfigModuleType::user},
               {R"({"module":"common"})", ConfigModuleType::user}};
  // Types are lenient where module names are strict: "REMOTE" matches whatever its case, while "",
  // "admin", the number 7 and a missing key all give user instead of an error.
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigModule::fromJson(parseJsonMap(c.json)).type(), c.type) << c.json;
  }
  EXPECT_EQ(toString(ConfigModuleType::user), u"ConfigModuleType.user"_s);
  EXPECT_EQ(toString(ConfigModuleType::remote), u"ConfigModuleType.remote"_s);
}

TEST(ConfigModule, ARemoteTemplateWithoutDataIsAnEmptyUserTemplate) {
  const ConfigModule module = ConfigModule::fromJson(parseJsonMap(R"({"module":"remote-template"})"));
  EXPECT_EQ(module.module(), ModuleName::remoteTemplate);
  EXPECT_EQ(module.type(), ConfigModuleType::user);
  ASSERT_NE(module.configAs<RemoteTemplateModuleConfig>(), nullptr);
  // configAs returns null when the module holds a different configuration class, so callers must
  // test the pointer before using it.
  EXPECT_EQ(module.configAs<CommonModuleConfig>(), nullptr);
  // Writing fills in what the input left out: the default type and the template's
  // enableScreenFlowRemotedMouse, which is true unless the data says otherwise.
  EXPECT_EQ(jsonText(module.toJson()),
            R"({"type":"user","module":"remote-template","config_data":{"enableScreenFlowRemotedMouse":true}})");
}

TEST(ConfigModule, BuildsTheConfigurationClassOfItsModule) {
  const ConfigModule littlez = ConfigModule::fromJson(
      parseJsonMap(R"({"type":"remote","module":"littlez","config_data":{"aichat.type":"x"}})"));
  ASSERT_NE(littlez.configAs<LittleZModuleConfig>(), nullptr);
  // The JSON key contains a dot, "aichat.type". It is one flat key, not a path into a nested map.
  EXPECT_EQ(littlez.configAs<LittleZModuleConfig>()->aichatType, u"x"_s);
  const ConfigModule common =
      ConfigModule::fromJson(parseJsonMap(R"({"module":"common","config_data":null})"));
  ASSERT_NE(common.configAs<CommonModuleConfig>(), nullptr);
  // A null config_data still creates the common class, and it is written back as an empty map, not
  // as null.
  EXPECT_EQ(jsonText(common.toJson()), R"({"type":"user","module":"common","config_data":{}})");
  // Data that is not a map is read as an empty one.
  EXPECT_EQ(jsonText(ConfigModule::fromJson(parseJsonMap(R"({"module":"common","config_data":[1]})")).toJson()),
            R"({"type":"user","module":"common","config_data":{}})");
}

TEST(UserConfigPayload, ReadsAndWritesItsModules) {
  // A missing list and a null list both read as no modules, and an empty payload still writes the
  // key with an empty list.
  EXPECT_TRUE(UserConfigPayload::fromJson({}).configurations.isEmpty());
  EXPECT_TRUE(UserConfigPayload::fromJson(parseJsonMap(R"({"configurations":null})")).configurations.isEmpty());
  EXPECT_EQ(jsonText(UserConfigPayload{}.toJson()), R"({"configurations":[]})");

  // The keys stand in the order in which toJson writes them and every default is spelled out, so
  // the round trip must give back exactly this text.
  const char* json =
      R"({"configurations":[{"type":"user","module":"common","config_data":{"hideDesktopWallpaper":true}},)"
      R"({"type":"remote","module":"remote-template","config_data":{"fps":"fps30","enableScreenFlowRemotedMouse":true}}]})";
  const UserConfigPayload payload = UserConfigPayload::fromJson(parseJsonMap(json));
  ASSERT_EQ(payload.configurations.size(), 2);
  EXPECT_EQ(jsonText(payload.toJson()), json);
}

TEST(UserConfigPayload, OneBadModuleFailsTheWholePayload) {
  // The first three rows begin with a valid module, so a reader that skipped bad entries would
  // return one module instead of throwing. The second row fails because it names no module. In the
  // last two, "configurations" is present but is not a list, which unlike null is an error.
  const char* bad[] = {
      R"({"configurations":[{"module":"common"},{"module":"Common"}]})",
      R"({"configurations":[{"module":"common"},{"type":"user"}]})",
      R"({"configurations":[{"module":"common"},"common"]})",
      R"({"configurations":"common"})",
      R"({"configurations":{"module":"common"}})",
  };
  for (const char* json : bad) {
    EXPECT_THROW(UserConfigPayload::fromJson(parseJsonMap(json)), ArgumentError) << json;
  }
  // The error raised for a single module passes through the payload reader with its name, message
  // and value intact.
  try {
    UserConfigPayload::fromJson(parseJsonMap(R"({"configurations":[{"module":"Common"}]})"));
    FAIL();
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.name(), u"module"_s);
    EXPECT_EQ(error.message(), u"Unsupported module name"_s);
    EXPECT_EQ(error.invalidValue(), u"Common"_s);
  }
}
