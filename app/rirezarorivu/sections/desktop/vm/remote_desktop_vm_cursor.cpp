// The local cursor over a remote-desktop view: a system cursor kind for the remote cursor's id, or
// the remote cursor's own image.
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include "mouse_helper.h"
#include "tab_visibility_notifier.h"
#include "remote_desktop_vm.h"
#include "system_type.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Chooses the pointer shown over the remote view. Every request ends in updateCursorStyle, which
// first asks _canSetCursorStyle whether this view may touch the pointer at all. A kind named by
// the caller wins, then the state of the session, then the JSON text from the remote side. An
// image in that text goes to the mouse helper as a whole, and otherwise its id is looked up as a
// named kind. Named kinds pass through _setCursorSystemStyle, which checks the tab again and
// replaces names the helper does not know.
constexpr qint64 kArrowCursorId = 32512;

// The kinds the mouse helper knows by name; any other goes as the arrow.
const QSet<QString>& knownKinds() {
  static const QSet<QString> kinds{
      u"basic"_s, u"click"_s, u"forbidden"_s, u"wait"_s, u"progress"_s, u"contextMenu"_s, u"help"_s, u"text"_s,
      u"verticalText"_s, u"cell"_s, u"precise"_s, u"move"_s, u"grab"_s, u"grabbing"_s, u"noDrop"_s, u"alias"_s,
      u"copy"_s, u"disappearing"_s, u"allScroll"_s, u"resizeLeftRight"_s, u"resizeUpDown"_s,
      u"resizeUpLeftDownRight"_s, u"resizeUpRightDownLeft"_s, u"resizeUp"_s, u"resizeDown"_s, u"resizeLeft"_s,
      u"resizeRight"_s, u"resizeUpLeft"_s, u"resizeUpRight"_s, u"resizeDownLeft"_s, u"resizeDownRight"_s,
      u"resizeColumn"_s, u"resizeRow"_s, u"zoomIn"_s, u"zoomOut"_s};
  return kinds;
}

// The integer written in "id" (a number without a fraction, or a text of digits); none otherwise.
std::optional<qint64> cursorIdOf(const QJsonValue& value) {
  if (value.isDouble()) {
    const double number = value.toDouble();
    // The round trip through qint64 exposes a fraction: 32513.0 comes back equal and gives 32513,
    // while 1.5 comes back as 1 and gives none.
    if (number != static_cast<double>(static_cast<qint64>(number))) return std::nullopt;
    return static_cast<qint64>(number);
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok);
    if (ok) return id;
  }
  return std::nullopt;
}

}  // namespace

// Ids outside the table fall back to "basic", so the result is never empty. For example, 32649
// gives "click" and 999 gives "basic".
QString CursorStyle::getMouseStyle(qint64 id) {
  static const QHash<qint64, QString> table{
      {32512, u"basic"_s},        {32513, u"text"_s},
      {32514, u"wait"_s},         {32515, u"precise"_s},
      {32516, u"resizeUp"_s},     {32640, u"grabbing"_s},
      {32641, u"grabbing"_s},     {32642, u"resizeUpLeftDownRight"_s},
      {32643, u"resizeUpRightDownLeft"_s}, {32644, u"resizeLeftRight"_s},
      {32645, u"resizeUpDown"_s}, {32646, u"grabbing"_s},
      {32648, u"noDrop"_s},       {32649, u"click"_s},
      {32650, u"basic"_s},        {32651, u"help"_s},
      {100, u"resizeDown"_s},     {101, u"resizeLeft"_s},
      {102, u"resizeRight"_s},    {103, u"grabbing"_s},
      {104, u"grab"_s},           {105, u"disappearing"_s},
      {106, u"alias"_s},          {107, u"copy"_s},
      {108, u"contextMenu"_s},    {109, u"verticalText"_s}};
  return table.value(id, u"basic"_s);
}

void RemoteDesktopVM::onMouseCursorChange(const QString& cursorData) { updateCursorStyle(cursorData); }

void RemoteDesktopVM::setBasicCursor() { updateCursorStyle({}, u"basic"_s); }

// The pointer belongs to this view only while the tab is visible, the mouse is inside and no menu
// lies under it. An absent "isMouseOverMenu" entry reads as false and does not block.
bool RemoteDesktopVM::_canSetCursorStyle() const {
  if (isRemoteMouse()) return false;
  if (!_tabVisibilityNotifier || !_tabVisibilityNotifier->isVisible()) return false;
  return isMouseInside && !extraStates.value(u"isMouseOverMenu"_s).toBool();
}

void RemoteDesktopVM::updateCursorStyle(const QString& cursorData, const std::optional<QString>& mouseCursor) {
  if (!_canSetCursorStyle()) return;
  if (mouseCursor) {
    _setCursorSystemStyle(*mouseCursor);
    return;
  }
  // This comes before any parsing, so a session that cannot be controlled shows "forbidden" even
  // when the remote side sent an image.
  if (pluginType != PluginType::desktop || !enableControl || isShowRemoteMouseMovingTip) {
    _setCursorSystemStyle(u"forbidden"_s);
    return;
  }
  if (cursorData.isEmpty()) {
    _setCursorSystemStyle(u"basic"_s);
    return;
  }
  const QJsonDocument parsed = QJsonDocument::fromJson(cursorData.toUtf8());
  if (!parsed.isObject()) {
    _setCursorSystemStyle(u"basic"_s);
    VnLogger::error(u"[remote_desktop_vm_cursor] [updateCursorStyle] cursorData is not a map: "_s + cursorData);
    return;
  }
  QJsonObject cursor = parsed.object();
  const qint64 id = cursorIdOf(cursor.value(u"id"_s)).value_or(kArrowCursorId);
  QString text = cursorData;
  const std::optional<SystemType> platform = expressPlatform();
  // The helper gets the remote system's name inside the JSON, so the text is written anew for
  // these two. For other platforms the received text is passed on unchanged.
  if (platform == SystemType::macos || platform == SystemType::windows) {
    cursor.insert(u"targetos"_s, platform == SystemType::macos ? u"mac"_s : u"win"_s);
    text = QString::fromUtf8(QJsonDocument(cursor).toJson(QJsonDocument::Compact));
  }
  const QJsonValue image = cursor.value(u"data"_s);
  if (image.isString() && !image.toString().isEmpty()) {
    // The lambda captures nothing and takes its arguments by value, so they live in the coroutine
    // frame after this function returns. Nobody awaits the task, so exceptions have to be caught
    // inside it.
    [](QString shape, double scale) -> QCoro::Task<> {
      try {
        QCoro::Task<std::optional<bool>> changing = MouseHelper::changeCursorShape(std::move(shape), scale);
        co_await std::move(changing);
      } catch (...) {
        VnLogger::warning(u"[remote_desktop_vm_cursor] [updateCursorStyle] the cursor image was not applied"_s);
      }
    }(text, cursorScale);
    return;
  }
  // Reached only without an image. An id below 1 means "basic", and a missing or unreadable id has
  // already become the arrow's 32512.
  _setCursorSystemStyle(id < 1 ? u"basic"_s : CursorStyle::getMouseStyle(id));
}

void RemoteDesktopVM::_setCursorSystemStyle(const QString& kind) {
  if (!_tabVisibilityNotifier || !_tabVisibilityNotifier->isVisible()) return;
  MouseHelper::setSystemCursorSafely(knownKinds().contains(kind) ? kind : u"basic"_s);
}
