// Names, texts and the JSON text of records.

#include "analytics_instance.h"
#include "property_value.h"
#include "sensors_datas.h"

#include "plinth/ref_obj.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using sensors_analytics::AnalyticsInstance;
using sensors_analytics::PropertiesNode;
using sensors_analytics::utils::ObjectNode;
using sensors_analytics::utils::PropertyValue;

struct NameCase {
    std::string name;
    bool valid;
};

TEST(AnalyticsNameRule, AcceptsVariableNamesUpTo100Bytes)
{
    const NameCase cases[] = {
        {"open_page", true},     {"$SignUp", true},        {"_x1", true},        {std::string(100, 'a'), true},
        {std::string(101, 'a'), false}, {"", false},       {"1abc", false},      {"a-b", false},
        {"a.b", false},          {"a b", false},           {"\xC3\xA9t\xC3\xA9", false},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(AnalyticsInstance::CheckName("Event Name", c.name), c.valid) << c.name;
        const std::string message = testing::internal::GetCapturedStderr();
        if (c.valid)
            EXPECT_EQ(message, "");
        else if (c.name.empty() || c.name.size() > 100)
            EXPECT_EQ(message, "The Event Name is empty or too long, max length is 100");
        else
            EXPECT_EQ(message, "The Event Name need to be a valid variable name.");
    }
}

struct TextCase {
    const char* label;
    std::string text;
    bool valid;
};

TEST(AnalyticsTextRule, KeepsPrintableAndWellFormedUtf8Only)
{
    const TextCase cases[] = {
        {"ascii", "home", true},
        {"tab and line feed", "a\tb\nc\r", true},
        {"two-byte", "\xC3\xA9", true},
        {"three-byte", "\xE4\xB8\xAD", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"empty", "", true},
        {"0x01", "a\x01", false},
        {"0x7F", "a\x7F", false},
        {"overlong C0", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut sequence", "\xE4\xB8", false},
        {"lone continuation", "\x80", false},
        {"8192 bytes", std::string(8192, 'x'), true},
        {"8193 bytes", std::string(8193, 'x'), false},
    };
    for (const auto& c : cases) {
        ObjectNode node;
        testing::internal::CaptureStderr();
        EXPECT_EQ(node.SetString("p", c.text), c.valid) << c.label;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(node.Find("p") != nullptr, c.valid) << c.label;
        if (!c.valid) {
            const std::string reason = c.text.size() > 8192 ? "is too long" : "is not valid UTF-8 string";
            EXPECT_EQ(message, "String property 'p' " + reason + ", value: " + c.text + "\n") << c.label;
        }
    }
}

TEST(AnalyticsJson, WritesMembersInByteOrderWithEscapes)
{
    ObjectNode inner;
    inner.SetNumber("n", -42);
    ObjectNode node;
    node.SetString("b", "q\"\\\n\r\t/");
    node.SetBool("a", false);
    node.SetObject("B", inner);
    node.SetString("$x", "\xE4\xB8\xAD");
    EXPECT_EQ(node.ToJson(), "{\"$x\":\"\xE4\xB8\xAD\",\"B\":{\"n\":-42},\"a\":false,\"b\":\"q\\\"\\\\\\n\\r\\t/\"}");
    std::string escaped;
    ObjectNode::AppendEscaped(escaped, "\b\f\x01");
    EXPECT_EQ(escaped, "\"\\b\\f\x01\"");
}

TEST(AnalyticsValues, CopiesAreDeep)
{
    ObjectNode inner;
    inner.SetString("k", "v");
    PropertyValue source;
    source.type = PropertyValue::kObject;
    source.object = std::make_unique<ObjectNode>(inner);
    PropertyValue copy;
    copy = source;
    copy.object->SetString("k", "changed");
    EXPECT_EQ(source.object->Find("k")->text, "v");
    EXPECT_EQ(copy.object->Find("k")->text, "changed");

    PropertiesNode a, b;
    a.SetString("x", "1");
    b.SetString("y", "2");
    a = b;
    EXPECT_EQ(a.ToJson(), "{\"y\":\"2\"}");
}

class AnalyticsRecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AnalyticsInstance::Setup(m_folder.file("stage"), "http://127.0.0.1:1/sa", "D1", true, 200, ""));
        m_instance = AnalyticsInstance::Current();
    }
    void TearDown() override
    {
        m_instance.reset();
        AnalyticsInstance::Shutdown();
    }
    std::vector<std::string> queued() { return m_instance->consumer().Snapshot(); }
    // The time member varies; compare the rest.
    static std::string without_time(const std::string& record)
    {
        return std::regex_replace(record, std::regex("\"time\":[0-9]+"), "\"time\":T");
    }

    usage_stats::test::TempFolder m_folder;
    std::shared_ptr<AnalyticsInstance> m_instance;
};

TEST_F(AnalyticsRecordTest, TrackRecordHasTheCollectorsShape)
{
    PropertiesNode properties;
    properties.SetString("page", "home");
    ASSERT_TRUE(m_instance->Track("open_page", properties));
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(without_time(queued()[0]),
              "{\"distinct_id\":\"D1\",\"event\":\"open_page\",\"lib\":{\"$lib\":\"cpp\",\"$lib_method\":\"code\","
              "\"$lib_version\":\"0.3\"},\"properties\":{\"$is_login_id\":true,\"$lib\":\"cpp\",\"$lib_version\":"
              "\"0.3\",\"os\":\"windows\",\"page\":\"home\"},\"time\":T,\"type\":\"track\"}");
}

TEST_F(AnalyticsRecordTest, RefusedEventsQueueNothing)
{
    struct Refusal {
        std::string event, key, message;
    } cases[] = {
        {std::string(101, 'e'), "k", "The Event Name is empty or too long, max length is 100"},
        {"1abc", "k", "The Event Name need to be a valid variable name."},
        {"ok", "$time", "The property '$time' should be DateTime type."},
        {"ok", "a-b", "The Property Key need to be a valid variable name."},
    };
    for (const auto& c : cases) {
        PropertiesNode properties;
        properties.SetString(c.key, "v");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m_instance->Track(c.event, properties));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    EXPECT_TRUE(queued().empty());
}

TEST_F(AnalyticsRecordTest, ProjectMovesOutOfThePropertiesAndEmptyProjectVanishes)
{
    PropertiesNode withProject;
    withProject.SetString("$project", "p1");
    PropertiesNode emptyProject;
    emptyProject.SetString("$project", "");
    ASSERT_TRUE(m_instance->Track("e", withProject));
    ASSERT_TRUE(m_instance->Track("e", emptyProject));
    const auto records = queued();
    EXPECT_NE(records[0].find("\"project\":\"p1\""), std::string::npos);
    EXPECT_EQ(records[0].find("$project"), std::string::npos);
    EXPECT_EQ(records[1].find("project"), std::string::npos);
}

TEST_F(AnalyticsRecordTest, SignupSwitchesTheIdentity)
{
    ASSERT_TRUE(m_instance->Signup("u1"));
    EXPECT_EQ(m_instance->distinctId(), "u1");
    const std::string record = queued()[0];
    for (const char* member : {"\"type\":\"track_signup\"", "\"event\":\"$SignUp\"", "\"original_id\":\"D1\"",
                               "\"distinct_id\":\"u1\""})
        EXPECT_NE(record.find(member), std::string::npos) << member;

    // An empty login id is queued; the next sign-up then has no original id.
    ASSERT_TRUE(m_instance->Signup(""));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_instance->Signup("u2"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The Original ID is empty.\n");
    EXPECT_EQ(m_instance->distinctId(), "u2");
    EXPECT_EQ(queued().size(), 2u);
}

TEST(AnalyticsSetup, RefusesUnusableDistinctIdsAndKeepsTheFirstInstance)
{
    usage_stats::test::TempFolder folder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AnalyticsInstance::Setup(folder.file("s"), "u", std::string(256, 'd'), true, 200, ""));
    EXPECT_FALSE(AnalyticsInstance::Setup(folder.file("s"), "u", "", true, 200, ""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The Distinct ID is too long, max length is 255.\nThe Distinct ID is empty.\n");
    EXPECT_EQ(AnalyticsInstance::Current(), nullptr);

    ASSERT_TRUE(AnalyticsInstance::Setup(folder.file("s"), "u", std::string(255, 'd'), true, 200, ""));
    ASSERT_TRUE(AnalyticsInstance::Setup(folder.file("s"), "u", "other", true, 200, ""));
    EXPECT_EQ(AnalyticsInstance::Current()->distinctId(), std::string(255, 'd'));
    AnalyticsInstance::Shutdown();
    EXPECT_EQ(AnalyticsInstance::Current(), nullptr);
}

} // namespace

namespace {

TEST(SensorsDatasCalls, DisabledOrEmptyCallsAreRefused)
{
    plinth::CRefObj<sensors_analytics::SensorsDatas> stats(new sensors_analytics::SensorsDatas);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(stats->Track("", "{}"));
    EXPECT_FALSE(stats->Track("e", nullptr));
    EXPECT_FALSE(stats->Init("u", "D1", nullptr, nullptr));
    const std::string errors = testing::internal::GetCapturedStdout();
    EXPECT_NE(errors.find("[SensorsDatas::Track] [sensors] track failed because of parameter error"), std::string::npos);
    EXPECT_NE(errors.find("[SensorsDatas::Init] [sensors] initialization failed because of parameter error"),
              std::string::npos);

    stats->SetEnabled(false);
    EXPECT_FALSE(stats->IsEnabled());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(stats->Init("u", "D1", "/tmp/x", nullptr));
    EXPECT_FALSE(stats->Track("e", "{}"));
    EXPECT_FALSE(stats->Uninit());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(AnalyticsInstance::Current(), nullptr);
}

} // namespace
