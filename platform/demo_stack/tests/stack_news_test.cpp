// The news message the demo stack hands the push stand-in: topic, message type and members as the
// app's message channel decodes them, and the refused options.

#include <gtest/gtest.h>

#include "stack_news.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::demo_stack::newsPushCommand;
using vn::demo_stack::NewsOptions;

// Builds a push command from NewsOptions, filled in the order kind, title, text, button label and
// link, and reads it from the outside in: the topic, then the message type, then the members under
// json. A refusal is an empty result with its reason in the error text.
TEST(StackNewsTest, OneMessageInEveryLanguageWithItsLink) {
  QString error;
  const auto command = newsPushCommand({u"3"_s, u"Maintenance"_s, u"Pauses at 2:00"_s, u"View"_s,
                                        u"https://news.example/a?redirect_id=7"_s},
                                       &error);
  ASSERT_TRUE(command) << error.toStdString();
  EXPECT_EQ(command->value(u"cmd"_s).toString(), u"push"_s);
  EXPECT_EQ(command->value(u"description"_s).toString(), u"message/NewsClientMessage"_s);
  const QJsonObject message = command->value(u"message"_s).toObject();
  EXPECT_EQ(message.value(u"type"_s).toString(), u"entity.NewsClientMessage"_s);
  const QJsonObject json = message.value(u"json"_s).toObject();
  // The kind is given as text but must arrive as a number: "3" becomes 3.
  EXPECT_EQ(json.value(u"type"_s).toInteger(), 3);
  // The single title and text are repeated under the three language keys, so the reader's language
  // makes no difference to what is shown.
  for (const QString& language : {u"cn"_s, u"en"_s, u"tw"_s}) {
    EXPECT_EQ(json.value(u"title"_s).toObject().value(language).toString(), u"Maintenance"_s);
    EXPECT_EQ(json.value(u"content"_s).toObject().value(language).toString(), u"Pauses at 2:00"_s);
  }
  const QJsonObject action = json.value(u"action"_s).toObject();
  EXPECT_EQ(action.value(u"targetUrl"_s).toString(), u"https://news.example/a?redirect_id=7"_s);
  EXPECT_EQ(action.value(u"btnText"_s).toObject().value(u"en"_s).toString(), u"View"_s);
  // Without a link the message has no action.
  const auto plain = newsPushCommand({u"15"_s, u"Team"_s, u"Ann joined"_s, {}, {}}, &error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->value(u"message"_s).toObject().value(u"json"_s).toObject().contains(u"action"_s));
}

TEST(StackNewsTest, AKindThatIsNoNumberOrALabelWithoutAddressIsRefused) {
  QString error;
  EXPECT_FALSE(newsPushCommand({u"x"_s, u"T"_s, u"t"_s, {}, {}}, &error));
  EXPECT_EQ(error, u"news: --kind takes a number"_s);
  // A label needs a link to go with it, whereas leaving out both is valid, as the message without
  // an action shows.
  EXPECT_FALSE(newsPushCommand({u"3"_s, u"T"_s, u"t"_s, u"View"_s, {}}, &error));
  EXPECT_EQ(error, u"news: --btn needs --url"_s);
}

}  // namespace
