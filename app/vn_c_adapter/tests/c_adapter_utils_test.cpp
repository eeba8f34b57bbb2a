#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <memory>

#include "console_print.h"
#include "dl_open.h"
#include "dynamic_library.h"
#include "guarded_zone.h"
#include "native_function.h"
#include "native_utf8.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::c_adapter;

namespace {

class ConsoleCapture {
 public:
  ConsoleCapture() : _lines(std::make_shared<QStringList>()) {
    auto lines = _lines;
    setConsolePrinter([lines](const QString& line) { lines->append(line); });
  }
  ~ConsoleCapture() { setConsolePrinter({}); }
  const QStringList& lines() const { return *_lines; }

 private:
  std::shared_ptr<QStringList> _lines;
};

TEST(LibraryNameTest, SuffixIsRecognisedExactly) {
  struct Case {
    QString name;
    bool suffixed;
  };
  const Case cases[] = {{u"a.so"_s, true},       {u"a.dylib"_s, true}, {u"a.dll"_s, true},
                        {u"usage-stats"_s, false}, {u"a.DLL"_s, false}, {u"a.So"_s, false},
                        {u"so"_s, false},          {u""_s, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(checkSuffixLibname(c.name), c.suffixed) << c.name.toStdString();
  }
  EXPECT_EQ(dylibName(u"usage-stats"_s), u"libusage-stats.so"_s);
}

TEST(LibraryNameTest, OpenPrintsTheJoinedPathAndFailsForAMissingFile) {
  struct Case {
    QString name;
    QString printed;
  };
  const Case cases[] = {{u"usage-stats"_s, u"fullPath: /nowhere/libusage-stats.so"_s},
                        {u"x.so"_s, u"fullPath: /nowhere/x.so"_s},
                        {u"x.DLL"_s, u"fullPath: /nowhere/libx.DLL.so"_s}};
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_THROW(dlopenPlatformSpecific(c.name, u"/nowhere"_s), LibraryOpenError);
    EXPECT_EQ(console.lines(), QStringList{c.printed});
  }
}

TEST(LibraryNameTest, OpensALibraryFromAFolderByItsPlainName) {
  ConsoleCapture console;
  const auto library = dlopenPlatformSpecific(u"vn_core_link_plugin"_s, QString::fromUtf8(VN_TEST_CORE_DIR));
  ASSERT_TRUE(library);
  EXPECT_NE(library->tryLookup("vn_core_link_init"), nullptr);
}

TEST(NativeFunctionTest, LooksUpAtFirstCallAndKeepsThePointer) {
  const auto process = DynamicLibrary::processSymbols();
  // Constructing a binding for a symbol nobody exports does not fail; calling it does, each time.
  NativeFunction<void()> missing(process, "vn_no_such_symbol_anywhere");
  EXPECT_THROW(missing(), SymbolLookupError);
  EXPECT_THROW(missing(), SymbolLookupError);

  NativeFunction<size_t(const char*)> length(process, "strlen");
  EXPECT_EQ(length("abcd"), 4U);
  const auto first = length.resolve();
  EXPECT_EQ(length.resolve(), first);
}

TEST(NativeUtf8Test, CopiesAreNulTerminatedUtf8) {
  const NativeUtf8 copy(u"€x"_s);
  EXPECT_STREQ(copy.get(), "\xE2\x82\xAC" "x");
}

TEST(ConsolePrintTest, DebugPrintNamesThreadMarkAndTime) {
  ConsoleCapture console;
  debugPrint(u"hello"_s);
  ASSERT_EQ(console.lines().size(), 1);
  static const QRegularExpression form(
      u"^\\[main\\]\\[Lumo\\]\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{6}\\] hello$"_s);
  EXPECT_TRUE(form.match(console.lines().at(0)).hasMatch()) << console.lines().at(0).toStdString();

  QThread worker;
  worker.setObjectName(u"file-isolate"_s);
  QObject::connect(&worker, &QThread::started, [] { debugPrint(u"from worker"_s); });
  worker.start();
  worker.quit();
  worker.wait();
  ASSERT_EQ(console.lines().size(), 2);
  EXPECT_TRUE(console.lines().at(1).startsWith(u"[file-isolate][Lumo]["_s));
}

TEST(GuardedZoneTest, EscapedErrorsReachTheHandlerOrOneConsoleLine) {
  {
    ConsoleCapture console;
    runGuarded([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(console.lines(), QStringList{u"Uncaught error: boom"_s});
  }
  QStringList reported;
  setUncaughtErrorHandler([&reported](const QString& error) { reported.append(error); });
  runGuarded([] { throw std::logic_error("bad"); });
  runGuarded([] {});
  setUncaughtErrorHandler({});
  EXPECT_EQ(reported, QStringList{u"bad"_s});
}

}  // namespace
