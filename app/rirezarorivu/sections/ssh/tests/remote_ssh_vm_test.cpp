// The SSH view model's line record.

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <memory>

#include "remote_ssh_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the SSH view model with no server or window: text goes in through appendOutput, and the
// numbered line record is read back through line, linesAfter, firstLine and dataLine. Numbers
// start at 1, so asking for the lines after 0 gives the whole record. Three tests cover line
// splitting and the two size bounds; the last one attaches a recording delegate and follows writes
// and connection events out to it. Each view model is disposed before its test or case ends.
QStringList allLines(const RemoteSSHVM& vm) { return vm.linesAfter(0); }

TEST(RemoteSSHVMTest, OutputChunksBecomeNumberedLines) {
  struct Case {
    QStringList chunks;
    QStringList lines;
  };
  // A line end also opens the next, still empty line, so a lone CR LF gives two empty lines.
  const QList<Case> cases{
      {{u"ab"_s, u"c\r\nd"_s}, {u"abc"_s, u"d"_s}},
      {{u"x\r"_s}, {u"x"_s, u""_s}},
      {{u"a\nb\rc\r\nd"_s}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
      {{u"a\r"_s, u"\nb"_s}, {u"a"_s, u"b"_s}},  // CR LF split between chunks is one line end
      {{u""_s, u"a"_s, u""_s}, {u"a"_s}},
      {{u"\r\n"_s}, {u""_s, u""_s}},
  };
  for (const Case& c : cases) {
    const auto vm = RemoteSSHVM::create(u"rid-lines"_s);
    int notices = 0;
    QObject::connect(vm.get(), &RemoteSSHVM::changed, [&notices] { ++notices; });
    for (const QString& chunk : c.chunks) vm->appendOutput(chunk);
    EXPECT_EQ(allLines(*vm), c.lines) << c.chunks.join(u'|').toStdString();
    // dataLine is the number of the current line, which equals the line count only while no old
    // line has been dropped.
    EXPECT_EQ(vm->dataLine(), c.lines.size());
    vm->dispose();
  }
}

TEST(RemoteSSHVMTest, KeepsTheNewestLinesAndNumberingGoesOn) {
  const auto vm = RemoteSSHVM::create(u"rid-cap"_s);
  QString chunk;
  // Each line holds its own number as text, so a shift between numbering and content would show.
  for (int i = 1; i <= RemoteSSHVM::kMaxLines + 5; ++i) chunk += QString::number(i) + u"\n"_s;
  vm->appendOutput(chunk);
  EXPECT_EQ(vm->dataLine(), RemoteSSHVM::kMaxLines + 6) << "the line after the last line end is current";
  EXPECT_EQ(vm->firstLine(), 7);
  EXPECT_EQ(vm->line(6), std::nullopt);
  EXPECT_EQ(vm->line(7), std::optional<QString>(u"7"_s));
  EXPECT_EQ(vm->line(RemoteSSHVM::kMaxLines + 5), std::optional<QString>(QString::number(RemoteSSHVM::kMaxLines + 5)));
  EXPECT_EQ(vm->linesAfter(RemoteSSHVM::kMaxLines + 3),
            (QStringList{QString::number(RemoteSSHVM::kMaxLines + 4), QString::number(RemoteSSHVM::kMaxLines + 5), u""_s}));
  vm->dispose();
}

// A flood without line ends, and one of long lines, keep the record bounded in characters too:
// an endless line keeps its newest part (a prompt is looked for at its end), long lines drop the
// oldest ones, and the numbering goes on.
TEST(RemoteSSHVMTest, LongLinesAndEndlessOutputKeepTheRecordBounded) {
  const auto vm = RemoteSSHVM::create(u"rid-chars"_s);
  const QString block(100 * 1024, u'x');
  for (int i = 0; i < 5; ++i) vm->appendOutput(block);
  vm->appendOutput(u"demo@host:~$ "_s);
  EXPECT_EQ(vm->dataLine(), 1);
  const QString endless = vm->line(1).value_or(QString());
  EXPECT_EQ(endless.size(), RemoteSSHVM::kMaxLineChars);
  EXPECT_TRUE(endless.endsWith(u"xdemo@host:~$ "_s));

  const QString longLine = QString(60 * 1024, u'y') + u"\r\n"_s;
  // About three times the character bound, so old lines must be dropped along the way.
  const int lines = static_cast<int>(RemoteSSHVM::kMaxChars / (60 * 1024)) * 3;
  for (int i = 0; i < lines; ++i) vm->appendOutput(longLine);
  EXPECT_EQ(vm->dataLine(), lines + 1) << "the first long line ended the endless one";
  qsizetype kept = 0;
  for (int n = vm->firstLine(); n <= vm->dataLine(); ++n) kept += vm->line(n).value_or(QString()).size();
  EXPECT_LE(kept, RemoteSSHVM::kMaxChars);
  EXPECT_GT(kept, RemoteSSHVM::kMaxChars - 2 * 60 * 1024) << "no more is dropped than the bound needs";
  EXPECT_EQ(vm->line(vm->dataLine() - 1), std::optional<QString>(QString(60 * 1024, u'y')));
  vm->dispose();
}

// Writes of the tool-server commands go to the page, and nowhere without one.
class SshRecordingDelegate final : public QObject, public IRemoteSSHVMDelegate {
 public:
  void onPluginDisConnected() override { ++disconnects; }
  void initAddress(const QString& address) override { addresses << address; }
  void writeToSession(const QByteArray& bytes) override { written += bytes; }
  int disconnects = 0;
  QStringList addresses;
  QByteArray written;
};

TEST(RemoteSSHVMTest, SendsGoThroughThePageAndEventsReachIt) {
  const auto vm = RemoteSSHVM::create(u"rid-send"_s);
  vm->sendString(u"lost"_s);
  auto page = std::make_unique<SshRecordingDelegate>();
  // The page is both the delegate interface and a QObject, so it is passed twice.
  vm->setDelegate(page.get(), page.get());
  vm->sendString(u"h\u00e9"_s);
  vm->sendReturn();
  // The text sent before a delegate was set is absent, so it was not queued; the é goes out as two
  // UTF-8 bytes and the return as a single CR.
  EXPECT_EQ(page->written, QByteArray("h\xc3\xa9\r"));
  vm->onPluginConnected(u"127.0.0.1:2200"_s);
  vm->pluginMgrStateModify(PluginState::disconnect, std::nullopt);
  vm->onPluginDisconnected();
  vm->onNotifyEvent(3, u"x"_s);
  EXPECT_EQ(page->addresses, QStringList{u"127.0.0.1:2200"_s});
  // One comes from the change to the disconnect state and one from onPluginDisconnected.
  EXPECT_EQ(page->disconnects, 2);
  page.reset();
  vm->sendString(u"after"_s);  // the page is gone: dropped
  EXPECT_FALSE(vm->getRemoteAddr()) << "no SSH control for this host";
  vm->dispose();
}

}  // namespace
