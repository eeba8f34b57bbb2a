/*
 * Steers real sub-windows through ctl and checks what their calls do in the main window. A test
 * opens a sub-window with the fixture, then uses ctl in two ways: addressed to the window's id to
 * run a testSeam method there, or with --from that id and target 0 to send the main window a
 * message from it. The exit code and printed output of ctl carry the direct answer, while effects
 * on the main log are read back with logLines. Log lines may arrive after the call has returned,
 * so tests poll for them with waitUntil before checking.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include "box_store.h"
#include "main_engine_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;


TEST_F(MainEngineE2eTest, ASubWindowsErrorReachesTheMainLogWithItsTrace) {
  const qint64 id = openSubWindow();
  const CtlResult logged =
      ctl({u"invoke"_s, QString::number(id), u"testSeamLog"_s,
           uR"({"level":"error","message":"[t] [m] boom","trace":"st"})"_s});
  ASSERT_EQ(logged.exitCode, 0) << logged.err.toStdString();
  // The prefix holds the process id of this test, so a matching line was written by the main
  // engine running here and not by the sub-window.
  const QString engine = u"["_s + QString::number(QCoreApplication::applicationPid()) + u"] "_s;
  // Set inside the polling lambda and used after it; -1 means the error line has not been seen
  // yet.
  qsizetype at = -1;
  ASSERT_TRUE(waitUntil([&] {
    const QStringList lines = logLines();
    // The last line is left out because the trace must follow the error: in a log of ten lines, an
    // error at index 9 counts only once an eleventh line exists.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      if (lines.at(i).endsWith(u"* error *  [t] [m] boom"_s)) at = i;
    }
    return at >= 0 && lines.value(at + 1).endsWith(u"# trace #  st"_s);
  })) << logLines().join(u'\n').toStdString();
  // The index found while polling is applied to a fresh read, which holds as long as the log only
  // grows.
  const QStringList lines = logLines();
  EXPECT_TRUE(lines.at(at).startsWith(engine)) << lines.at(at).toStdString();
  EXPECT_TRUE(lines.at(at + 1).startsWith(engine));

  // A level that names none shows only on the console; no message writes nothing; the flag is off.
  EXPECT_EQ(ctl({u"invoke"_s, u"--from"_s, QString::number(id), u"0"_s, u"methodLoggerMessage"_s,
                 uR"({"loggerLevel":"bogus","loggerMessage":"[t] [m] bogus line"})"_s})
                .exitCode,
            0);
  EXPECT_EQ(ctl({u"invoke"_s, u"--from"_s, QString::number(id), u"0"_s, u"methodLoggerMessage"_s,
                 uR"({"loggerLevel":"error","loggerTrace":"orphan trace"})"_s})
                .exitCode,
            0);
  EXPECT_EQ(ctl({u"invoke"_s, u"--from"_s, QString::number(id), u"0"_s, u"methodLoggerIsDebug"_s}).out,
            u"false"_s);
  // Sent after the calls that must leave no line, so that its arrival gives the absence checks
  // below a point in time. Without it they could pass merely because the log was read too early.
  ctl({u"invoke"_s, QString::number(id), u"testSeamLog"_s, uR"({"level":"info","message":"[t] [m] marker"})"_s});
  ASSERT_TRUE(waitUntil([&] { return logLines().join(u'\n').contains(u"[t] [m] marker"_s); }));
  const QString all = logLines().join(u'\n');
  EXPECT_FALSE(all.contains(u"bogus line"_s));
  EXPECT_FALSE(all.contains(u"orphan trace"_s));
}

TEST_F(MainEngineE2eTest, GetAndSetIfEmptyAnswersEmptyOnceThenOne) {
  const QString id = QString::number(openSubWindow());
  auto askOnce = [&] {
    return ctl({u"invoke"_s, id, u"testSeamPreferences"_s, uR"({"op":"getAndSetIfEmpty"})"_s});
  };
  const CtlResult first = askOnce();
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  // Output is JSON text, so an empty string prints as two quote characters and a stored 1 prints
  // with its quotes.
  EXPECT_EQ(first.out, u"\"\""_s);
  EXPECT_EQ(askOnce().out, u"\"1\""_s);

  // A stored empty text counts as absent.
  EXPECT_EQ(ctl({u"invoke"_s, id, u"testSeamPreferences"_s,
                 uR"({"op":"set","key":"uninstallCreditInfo","value":""})"_s}).out,
            u"true"_s);
  // With the stored text emptied, the cycle starts again: this ask answers empty and stores 1, and
  // the next one answers 1.
  EXPECT_EQ(askOnce().out, u"\"\""_s);
  EXPECT_EQ(askOnce().out, u"\"1\""_s);

  // An empty key answers null and stores nothing.
  const QString fromSub = id;
  EXPECT_EQ(ctl({u"invoke"_s, u"--from"_s, fromSub, u"0"_s, u"shared_preferences_get_and_set_if_empty"_s,
                 uR"({"shared_preferences_key":"","shared_preferences_value":"1"})"_s}).out,
            u"null"_s);
  // Reading the empty key gives back the caller's default, which shows that the call above left no
  // value under it.
  EXPECT_EQ(ctl({u"invoke"_s, id, u"testSeamPreferences"_s,
                 uR"({"op":"get","key":"","default":"dflt"})"_s}).out,
            u"\"dflt\""_s);
}

TEST_F(MainEngineE2eTest, PreferencesKeepTheirKindAcrossARestartOfTheMainWindow) {
  // Each JSON text is both sent as the value and compared with the printed answer, so it must be
  // written in the compact form ctl prints, such as [1,"a"] without a space. The number 5 and the
  // text "5" are both present to show that neither turns into the other.
  const struct {
    const char16_t* key;
    const char16_t* json;
  } values[] = {{u"kBool", u"true"},   {u"kInt", u"5"},          {u"kDouble", u"2.5"},
                {u"kText", u"\"5\""}, {u"kList", u"[1,\"a\"]"}, {u"kMap", u"{\"k\":false}"}};
  QString id = QString::number(openSubWindow());
  for (const auto& value : values) {
    const QString key = QString::fromUtf16(value.key);
    const CtlResult set = ctl({u"invoke"_s, id, u"testSeamPreferences"_s,
                               u"{\"op\":\"set\",\"key\":\""_s + key + u"\",\"value\":"_s +
                                   QString::fromUtf16(value.json) + u"}"_s});
    ASSERT_EQ(set.out, u"true"_s) << key.toStdString() << set.err.toStdString();
  }
  // Captures id by reference, so after the restart the same lambda asks the newly opened
  // sub-window.
  auto get = [&](const QString& key, const QString& defaultJson) {
    return ctl({u"invoke"_s, id, u"testSeamPreferences"_s,
                u"{\"op\":\"get\",\"key\":\""_s + key + u"\",\"default\":"_s + defaultJson + u"}"_s})
        .out;
  };
  EXPECT_EQ(get(u"absent"_s, u"\"d\""_s), u"\"d\""_s);

  stopMain();
  // The box must be closed by the stop; otherwise the reads after the restart could be served from
  // memory and would prove nothing about what was saved.
  EXPECT_FALSE(BoxStore::share().isBoxOpen(u"app_prefs"_s));
  startMain();
  id = QString::number(openSubWindow());
  for (const auto& value : values) {
    // The default is null, which equals none of the stored values, so a lost key cannot pass.
    EXPECT_EQ(get(QString::fromUtf16(value.key), u"null"_s), QString::fromUtf16(value.json))
        << QString::fromUtf16(value.key).toStdString();
  }
  // The default given before the restart was not stored.
  EXPECT_EQ(get(u"absent"_s, u"7"_s), u"7"_s);

  EXPECT_EQ(ctl({u"invoke"_s, id, u"testSeamPreferences"_s, uR"({"op":"delete","key":"kInt"})"_s}).out,
            u"true"_s);
  EXPECT_EQ(get(u"kInt"_s, u"\"gone\""_s), u"\"gone\""_s);
  EXPECT_EQ(get(u"kBool"_s, u"null"_s), u"true"_s);
}

// The main window's log is the main window's: a sub-window asking to move it, to any folder, is
// refused and the log stays where it is.
TEST_F(MainEngineE2eTest, ASubWindowCannotMoveTheMainLog) {
  const QString id = QString::number(openSubWindow());
  const QString moved = filePath(u"moved-log"_s);
  // The refusal does not fail the call: the exit code is still 0, and only the main log tells that
  // the request was turned down.
  EXPECT_EQ(ctl({u"invoke"_s, u"--from"_s, id, u"0"_s, u"methodLoggerPathUpdate"_s,
                 u"{\"loggerPath\":\""_s + moved + u"\"}"_s})
                .exitCode,
            0);
  ctl({u"invoke"_s, id, u"testSeamLog"_s, uR"({"level":"warning","message":"[t] [m] after move"})"_s});
  ASSERT_TRUE(waitUntil([&] { return logLines().join(u'\n').contains(u"after move"_s); }));
  EXPECT_FALSE(QFile::exists(moved + u"/shell.log"_s));
  EXPECT_TRUE(logLines().join(u'\n').contains(u"refused methodLoggerPathUpdate to window "_s + id));
}
