// The product's native sides answer from what this system has. The few answers that stay fixed on
// Linux are listed below, each with why; a handler that answers a constant (or nothing) without
// doing anything, and is not on the list, fails the scan, so a new fixed answer is a decision
// somebody writes down here rather than a stand-in that slipped into the product.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// "<file>:<method>=<answer>"; the method "*" is a catch-all answering every other method.
QStringList fixedAnswers(const QString& file, const QString& text) {
  static const QString constant = u"(|true|false|QVariant\\(\\)|QVariant\\((?:true|false)\\)|QString\\(\\)|"
                                  u"QVariantList\\(\\)|QVariantMap\\(\\))"_s;
  static const QString names = uR"(((?:\s*(?:\|\|)?\s*(?:call\.)?method\s*==\s*u?"\w+"(?:_s|_L1))+))"_s;
  // if (method == "x") { result.success(C); }
  static const QRegularExpression answered(u"if\\s*\\("_s + names + u"\\s*\\)\\s*\\{\\s*result\\.success\\("_s +
                                           constant + u"\\);\\s*(?:return;\\s*)?\\}"_s);
  // if (method == "x") return C;   (a helper the handler answers from)
  static const QRegularExpression returned(u"if\\s*\\("_s + names + u"\\s*\\)\\s*\\{?\\s*return "_s + constant +
                                           u";\\s*\\}?"_s);
  // static const QStringList falseByDefault{"x", "y"};
  static const QRegularExpression listed(uR"(static const QStringList (\w+ByDefault)\s*\{([^}]*)\})"_s);
  // } else { result.success(C); }
  static const QRegularExpression otherwise(u"\\}\\s*else\\s*\\{\\s*result\\.success\\("_s + constant +
                                            u"\\);\\s*\\}"_s);
  // QVariant somethingDefault(const QString& method) { ... return {}; }
  static const QRegularExpression fallback(uR"((\w+Default)\(const QString& method\)\s*\{(?:[^{}]|\{[^{}]*\})*?return \{\};\s*\})"_s);
  static const QRegularExpression quoted(uR"re("(\w+)")re"_s);

  QStringList found;
  const auto add = [&](const QString& methods, const QString& answer) {
    for (auto name = quoted.globalMatch(methods); name.hasNext();) {
      found << file + u':' + name.next().captured(1) + u'=' + answer;
    }
  };
  for (auto m = answered.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch match = m.next();
    add(match.captured(1), match.captured(2));
  }
  for (auto m = returned.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch match = m.next();
    add(match.captured(1), match.captured(2));
  }
  for (auto m = listed.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch match = m.next();
    const QString list = match.captured(1);
    add(match.captured(2), list.startsWith(u"false"_s) ? u"false"_s : list.startsWith(u"true"_s) ? u"true"_s : QString());
  }
  for (auto m = otherwise.globalMatch(text); m.hasNext();) found << file + u":*="_s + m.next().captured(1);
  for (auto m = fallback.globalMatch(text); m.hasNext();) found << file + u":*="_s + m.next().captured(1);
  return found;
}

// The product's own sources of each native side: not the test parts, their control tools or the
// call log they keep.
QStringList productSources(const QString& root) {
  QStringList files;
  for (QDirIterator it(root, {u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = QDir(root).relativeFilePath(it.next());
    const QString name = path.section(u'/', -1);
    if (path.startsWith(u"tests/"_s) || path.contains(u"/tests/"_s) || path.startsWith(u"test_parts/"_s) ||
        path.startsWith(u"native_tap/"_s) || path.contains(u"/testsupport/"_s) || name.contains(u"standin"_s) ||
        name.contains(u"_ctl"_s) || name.contains(u"test_parts"_s)) {
      continue;
    }
    files << path;
  }
  files.sort();
  return files;
}

// What stays fixed on Linux, and why.
const QSet<QString>& knownPlatformOnlyAnswers() {
  static const QSet<QString> known{
      // The mouse monitor is a global low-level hook on Windows; an X client gets no such hook,
      // and the app's own windows hear their events themselves.
      u"mouse_helper/mouse_helper_native.cpp:startMouseEventMonitor=true"_s,
      u"mouse_helper/mouse_helper_native.cpp:stopMouseEventMonitor=true"_s,
      // Hiding and restoring the other programs' windows by their Windows handles: an X client
      // may not minimise or restore another client's windows behind the window manager's back.
      u"shell_helper/shell_helper_native.cpp:hideCurrentShowWindows=false"_s,
      u"shell_helper/shell_helper_native.cpp:restoreMinWindows=false"_s,
      u"shell_helper/shell_helper_native.cpp:saveWindowHandle=false"_s,
      // The service's Windows system account, which Linux has no counterpart of.
      u"shell_helper/shell_helper_native.cpp:getSystemAccountAvailable=false"_s,
      // The game pad and remote printer are Windows kernel drivers of their own; nothing installs here.
      u"shell_helper/shell_helper_native.cpp:gameDriverInstall=false"_s,
      u"shell_helper/shell_helper_native.cpp:isGameDriverInstall=false"_s,
      u"shell_helper/shell_helper_native.cpp:remotePrintInstall=false"_s,
      u"shell_helper/shell_helper_native.cpp:isRemotePrintInstall=false"_s,
      // The stub driver is the Windows virtual display's; there is nothing to check.
      u"shell_helper/shell_helper_native.cpp:checkInstallStubDriver="_s,
      // The app never runs as the replacement Windows shell here.
      u"shell_helper/shell_helper_native.cpp:isPexaUIShell=false"_s,
      // The wallpaper path and the installed-programs list come from the Windows shell and
      // registry; each Linux desktop keeps its own, with no common place to read them.
      u"shell_helper/shell_helper_native.cpp:getWallerpaperPath="_s,
      u"shell_helper/shell_helper_native.cpp:getLocalAppsInfoPath="_s,
      // No user account control: the app already has every right the caller asks about.
      u"shell_helper/shell_helper_native.cpp:uacCheck=QVariant(true)"_s,
      // The app's own method channel: the messenger and payment clients are looked up in the
      // Windows registry and file URIs come from the Windows shell; on Linux neither client
      // installs and a path is its own address.
      u"shell_helper/shell_helper_native.cpp:wechatInstall=false"_s,
      u"shell_helper/shell_helper_native.cpp:alipay=QString()"_s,
      u"shell_helper/shell_helper_native.cpp:getUriFromPath=QString()"_s,
      // The rest of that channel (the permission questions among them) answers nothing until the
      // permission rule of this platform answers them.
      u"shell_helper/shell_helper_native.cpp:*=vnMethodDefault"_s,
      // Native child views are the Windows embedding of a session's picture; here the texture
      // road draws it, so the view calls that only follow a true answer never come.
      u"uikit_texture/uikit_texture_native.cpp:supportNativeView=false"_s,
      u"uikit_texture/uikit_texture_native.cpp:*="_s,
      // Answered only while no box is linked: no box, no device on it.
      u"uikit_w8/uikit_w8_native.cpp:isVidPidExist=false"_s,
  };
  return known;
}

TEST(FixedAnswersTest, EveryFixedAnswerOfTheNativeSidesIsAKnownPlatformOnlyOne) {
  const QString root = QString::fromUtf8(VN_SOURCE_DIR) + u"/platform/plugins"_s;
  const QStringList files = productSources(root);
  ASSERT_TRUE(files.contains(u"shell_helper/shell_helper_native.cpp"_s)) << files.join(u", "_s).toStdString();
  QStringList unknown;
  int found = 0;
  for (const QString& file : files) {
    QFile source(root + u'/' + file);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
    for (const QString& answer : fixedAnswers(file, QString::fromUtf8(source.readAll()))) {
      ++found;
      if (!knownPlatformOnlyAnswers().contains(answer)) unknown << answer;
    }
  }
  // The scan still sees the known ones: a scan that finds nothing would pass anything.
  EXPECT_GT(found, 10);
  EXPECT_TRUE(unknown.isEmpty()) << "fixed answers that are neither built nor listed with their reason:\n  "
                                 << unknown.join(u"\n  "_s).toStdString();
}

TEST(FixedAnswersTest, TheScanTellsFixedAnswersFromAnswersThatDoWork) {
  const QString handler = uR"CPP(
    if (call.method == "supportThing"_L1) {
      result.success(false);
    } else if (method == u"ping"_s || method == u"pong"_s) {
      result.success();
    } else if (method == u"size"_s) {
      result.success(readSize());
    } else if (method == u"open"_s) {
      open(path);
      result.success(true);
    } else {
      result.success();
    }
  static const QStringList falseByDefault{u"a"_s, u"b"_s};
  if (method == u"check"_s) return QVariant(true);
  if (method == u"watch"_s || method == u"unwatch"_s) {
    return true;
  }
  if (method == u"init"_s) {
    remember(arguments);
    return true;
  }
QVariant vnMethodDefault(const QString& method) {
  if (method == u"x"_s) return false;
  return {};
}
)CPP"_s;
  QStringList found = fixedAnswers(u"f.cpp"_s, handler);
  found.sort();
  QStringList expected{u"f.cpp:supportThing=false"_s, u"f.cpp:ping="_s, u"f.cpp:pong="_s, u"f.cpp:*="_s,
                       u"f.cpp:a=false"_s, u"f.cpp:b=false"_s, u"f.cpp:check=QVariant(true)"_s,
                       u"f.cpp:watch=true"_s, u"f.cpp:unwatch=true"_s, u"f.cpp:x=false"_s,
                       u"f.cpp:*=vnMethodDefault"_s};
  expected.sort();
  EXPECT_EQ(found, expected);
}

}  // namespace
