#include "command_output_parser.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

QString CommandParseResult::text() const { return blocks.isEmpty() ? QString() : blocks.last().lines.join(u'\n'); }

const QRegularExpression& CommandOutputParser::_promptReg() {
  static const QRegularExpression prompt(u"^[A-Z]:\\\\.*?>"_s);
  return prompt;
}

QString CommandOutputParser::plainText(const QString& line) {
  static const QRegularExpression colour(u"\\x1b\\[[0-9;]*m"_s);
  QString out = line;
  out.remove(colour);
  return out;
}

CommandParseResult CommandOutputParser::parse(const CmdLineMap& lines) {
  CommandParseResult result;
  std::optional<QString> open;
  QStringList collected;
  auto close = [&] {
    if (open) result.blocks << CommandBlock{collected};
    collected.clear();
  };
  for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
    QString text = plainText(it.value());
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    if (text.isEmpty()) continue;
    if (_promptReg().match(text).hasMatch()) {
      const qsizetype gt = text.indexOf(u'>');
      const QString command = gt < 0 ? QString() : text.mid(gt + 1).trimmed();
      close();
      open = command.isEmpty() ? std::nullopt : std::optional<QString>(command);
      continue;
    }
    if (open) collected << text;
  }
  close();
  return result;
}
