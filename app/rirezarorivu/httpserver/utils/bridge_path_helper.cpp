#include "bridge_path_helper.h"

#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

struct PathRules {
  QChar separator;
  bool windows;
};

bool isPathSeparator(QChar c, const PathRules& rules) { return c == rules.separator || (rules.windows && c == u'/'); }

// The leading root the rules keep as it is: "\\server\share", "C:\", "\" or "/"; "" for none.
QString pathRootOf(const QString& path, const PathRules& rules) {
  if (rules.windows) {
    if (path.size() >= 2 && isPathSeparator(path.at(0), rules) && isPathSeparator(path.at(1), rules)) {
      // A UNC root: two separators, the server and the share.
      int index = 2;
      for (int part = 0; part < 2 && index <= path.size(); ++part) {
        while (index < path.size() && !isPathSeparator(path.at(index), rules)) ++index;
        if (part == 0) ++index;
      }
      return path.left(qMin<qsizetype>(index, path.size()));
    }
    if (path.size() >= 2 && path.at(0).isLetter() && path.at(1) == u':') {
      if (path.size() >= 3 && isPathSeparator(path.at(2), rules)) return path.left(3);
      return path.left(2);
    }
  }
  if (!path.isEmpty() && isPathSeparator(path.at(0), rules)) return path.left(1);
  return {};
}

QString normalisePath(const QString& path, const PathRules& rules) {
  QString root = pathRootOf(path, rules);
  const QString rest = path.mid(root.size());
  if (rules.windows) root.replace(u'/', u'\\');
  QStringList kept;
  QString segment;
  const auto flush = [&]() {
    if (segment.isEmpty() || segment == u"."_s) {
    } else if (segment == u".."_s) {
      if (!kept.isEmpty() && kept.last() != u".."_s) {
        kept.removeLast();
      } else if (root.isEmpty()) {
        kept << segment;
      }
    } else {
      kept << segment;
    }
    segment.clear();
  };
  for (QChar c : rest) {
    if (isPathSeparator(c, rules)) {
      flush();
    } else {
      segment += c;
    }
  }
  flush();
  const QString joined = kept.join(rules.separator);
  if (root.isEmpty()) return joined.isEmpty() ? u"."_s : joined;
  return root + joined;
}

bool passesPathRules(const QString& path, const PathRules& rules) {
  if (path.isEmpty()) return false;
  QString folder = path;
  if (!isPathSeparator(path.back(), rules)) {
    qsizetype last = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
      if (isPathSeparator(path.at(i), rules)) {
        last = i;
        break;
      }
    }
    folder = last < 0 ? u"."_s : path.left(last + 1);
  }
  // The long-path prefix is looked at before normalising folds its "?" segment away.
  if (rules.windows && (folder.startsWith(u"\\\\?\\"_s) || folder.startsWith(u"//?/"_s))) return false;
  const QString normal = normalisePath(folder, rules);
  if (normal.isEmpty() || normal == u"."_s) return false;
  if (rules.windows) {
    if (normal.startsWith(u"\\\\?\\"_s)) return false;
    if (normal.startsWith(u'\\')) return true;
    return normal.size() >= 3 && normal.at(0).isLetter() && normal.at(1) == u':' && normal.at(2) == u'\\';
  }
  return normal.startsWith(u'/');
}

}  // namespace

bool BridgePathHelper::isAbsolutePathValid(const QString& path) {
  return passesPathRules(path, PathRules{u'\\', true}) || passesPathRules(path, PathRules{u'/', false});
}
