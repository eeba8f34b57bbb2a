#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

// What a session keeps of its restriction dialog; shared, so a dialog closing after its session
// is gone touches nothing freed.
struct RestrictTipState {
  bool isRestrictTipShown = false;
  // The dialog page RestrictTipTool opened, while it is open.
  QPointer<QWidget> page;
};

// The dialog that tells the user, at the start of a fast-code session, which operations the
// controlled side does not allow. It appears at most once at a time per session and can appear
// again after it was closed.
class RestrictTipTool final {
 public:
  RestrictTipTool() = delete;

  static constexpr QRgb kEntryColor = 0xFFDD3A5F;

  struct Entry {
    int icon = 0;  // a glyph of the app's icon font
    QString text;
  };

  using State = RestrictTipState;

  // Opens the dialog over `context` unless one is shown or `list` is empty.
  static void showRestrictTipIfNeed(QWidget* context, const std::shared_ptr<State>& state, const QString& fastcode,
                                    const QList<Entry>& list);
  // Closes the dialog this tool opened, when it is open.
  static void dismissRestrictTipIfNeed(QWidget* context, const std::shared_ptr<State>& state);

  // The body: the partner ID with "Limited operations", then one row of the entries.
  static QWidget* buildBody(const QString& fastcode, const QList<Entry>& list);
};
