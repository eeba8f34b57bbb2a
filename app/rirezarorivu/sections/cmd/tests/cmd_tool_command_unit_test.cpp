// How a tool-server console command is typed, and how the console's lines are cut into commands.

#include <gtest/gtest.h>

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <stdexcept>

#include "command_output_parser.h"
#include "extension_http_request_on_cmd_vm.h"
#include "tool_command_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CmdToolCommandTest, TheLineEscapesEachArgumentForTheCommandInterpreter) {
  struct Case {
    QString command;
    std::optional<QString> args;
    QString line;
  };
  const QList<Case> cases{
      {u"dir"_s, std::nullopt, u"dir"_s},
      {u"dir"_s, u""_s, u"dir"_s},
      {u"dir"_s, u"a b,c&d"_s, u"dir \"a b\" c^&d"_s},
      {u"echo"_s, u"say \"hi\""_s, u"echo \"say \\\"hi\\\"\""_s},
      {u"echo"_s, u"x\"y"_s, u"echo x\\\"y"_s},
      {u"echo"_s, u" ^|<> , tab\there"_s, u"echo ^^^|^<^> \"tab\there\""_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionHttpRequestOnCmdVM::buildWindowsCmdString(c.command, c.args), c.line) << c.line.toStdString();
  }
}

TEST(CmdToolCommandTest, TheLineTestsTellEchoAndPromptRows) {
  EXPECT_TRUE(ExtensionHttpRequestOnCmdVM::_isEchoLine(u"C:\\Users\\x>dir"_s));
  EXPECT_TRUE(ExtensionHttpRequestOnCmdVM::_isEchoLine(u"c:\\>"_s));
  EXPECT_TRUE(ExtensionHttpRequestOnCmdVM::_isEchoLine(u"PS C:\\> ls"_s));
  EXPECT_FALSE(ExtensionHttpRequestOnCmdVM::_isEchoLine(u"Volume in drive C"_s));
  EXPECT_TRUE(ExtensionHttpRequestOnCmdVM::_isPromptLine(u"  C:\\Users\\x>  "_s));
  EXPECT_FALSE(ExtensionHttpRequestOnCmdVM::_isPromptLine(u"C:\\Users\\x>dir"_s));
  EXPECT_FALSE(ExtensionHttpRequestOnCmdVM::_isPromptLine(u"<DIR> x"_s));
}

TEST(CmdToolCommandTest, TheParserAnswersTheLastFinishedCommandsOutput) {
  const CmdLineMap lines{{0, u"Microsoft Windows"_s},
                         {1, u"C:\\Users\\x>cd"_s},
                         {2, u"C:\\Users\\x"_s},
                         {3, u"C:\\Users\\x>dir"_s},
                         {4, u"\x1b[32m a\x1b[39m  "_s},
                         {5, u" b"_s},
                         {6, u"   "_s},
                         {7, u"c"_s},
                         {8, u"C:\\Users\\x>"_s}};
  const CommandParseResult result = CommandOutputParser::parse(lines);
  ASSERT_EQ(result.blocks.size(), 2);
  EXPECT_EQ(result.blocks[0].lines, QStringList{u"C:\\Users\\x"_s});
  EXPECT_EQ(result.text(), u" a\n b\nc"_s);
  EXPECT_EQ(CommandOutputParser::parse({{0, u"c:\\users>dir"_s}, {1, u"x"_s}, {2, u"c:\\users>"_s}}).text(), u""_s)
      << "lowercase drive letters are no prompt of the parser";
  EXPECT_TRUE(CommandOutputParser::parse({}).blocks.isEmpty());
}

TEST(CmdToolCommandTest, ARequestMustBeAMapWithATextCommand) {
  using vn::toolcmd::readCommandRequest;
  const auto message = [](const QCborValue& payload) -> std::string {
    try {
      readCommandRequest(payload);
    } catch (const std::invalid_argument& error) {
      return error.what();
    }
    return {};
  };
  EXPECT_EQ(message(QCborArray{1}), "Expected Map payload, got List");
  EXPECT_EQ(message(QCborValue(u"dir"_s)), "Expected Map payload, got String");
  EXPECT_EQ(message(QCborMap{{u"command"_s, 3}}), "command must be a String, got int");
  EXPECT_EQ(message(QCborMap{{u"command"_s, u"dir"_s}, {u"args"_s, QCborArray{}}}), "args must be a String, got List");
  const vn::toolcmd::CommandRequest ok = readCommandRequest(QCborMap{{u"command"_s, u"dir"_s}, {u"args"_s, QCborValue()}});
  EXPECT_EQ(ok.command, u"dir"_s);
  EXPECT_EQ(ok.args, std::nullopt);
}

}  // namespace
