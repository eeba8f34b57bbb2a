// The path bar at the drives root, collapsed behind its ellipsis and open for typing; the popup
// of the parts behind an ellipsis with a row under the pointer; the folder chooser of a Windows
// host with the folder shown marked and another row under the pointer. Every report of the views
// is printed ("onHandle onPathItem C:\Users", "onTap C:/Users", "onSelect D:\").

#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "file_path_ellipsis_list_widget.h"
#include "file_path_widget.h"
#include "file_views_scene_support.h"
#include "gallery_scene.h"
#include "path_list_select.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sends the enter event straight to the widget, so the hover look appears without moving the real
// pointer. QEnterEvent takes the point in widget, window and screen coordinates, so (4, 4) is
// mapped twice; sendEvent has delivered it by the time it returns.
void pathBarEnter(QWidget* widget) {
  const QPointF at(4, 4);
  QEnterEvent event(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
}

QString pathBarTypeName(FileListHandleType type) {
  switch (type) {
    case FileListHandleType::onPathItem: return u"onPathItem"_s;
    case FileListHandleType::onEllipsisPathItem: return u"onEllipsisPathItem"_s;
    case FileListHandleType::onEditPath: return u"onEditPath"_s;
    case FileListHandleType::onStartEditPath: return u"onStartEditPath"_s;
    default: return u"other"_s;
  }
}

// Options shared by the three bars; only the parts differ. Both handlers hold `ctx` by reference,
// so it has to outlive every bar built from them.
FilePathWidget::Options pathBarOptions(GalleryContext& ctx, QStringList pathList) {
  return {.separator = u"\\"_s,
          .pathList = std::move(pathList),
          .onHandle =
              [&ctx](const FileListHandleModel& record) {
                // A record without a path still prints its type, followed by an empty text.
                ctx.log(u"onHandle "_s + pathBarTypeName(record.type) + u" "_s + record.path.value_or(QString()));
              },
          .canEdit = true,
          .showDropdownButton = true,
          .autoEllipsis = true,
          .isWindowsPath = true,
          .systemType = SystemType::windows,
          .onDropdownTap =
              [&ctx] {
                ctx.log(u"onDropdownTap"_s);
                // The returned value decides whether the bar stays in edit mode after the button
                // is tapped; false closes the field.
                return false;
              }};
}

}  // namespace

VN_GALLERY_SCENE(file_path_bar, "the file path bar, its overflow popup and the folder chooser") {
  QWidget* stage = ctx.stage();
  // As a child of the stage the session outlives this function, which the chooser needs: it is
  // given pointers to the session's workspace, host context and icon cache.
  auto* session = new FileViewsSceneSession(stage);

  auto* drives = new FilePathWidget(pathBarOptions(ctx, {u"#drives"_s}), stage);
  drives->setGeometry(40, 40, 600, FilePathWidget::kHeight);
  ctx.name(drives, u"bar-drives"_s);

  QStringList segments{u"C:"_s};
  // Makes ten parts, "C:" and folders 1 to 9, far too wide for the 400 px given below, so the
  // leading ones go behind the ellipsis.
  for (int i = 1; i < 10; ++i) segments << u"Project folder %1 with a long name"_s.arg(i);
  auto* collapsed = new FilePathWidget(pathBarOptions(ctx, segments), stage);
  collapsed->setGeometry(40, 100, 400, FilePathWidget::kHeight);
  ctx.name(collapsed, u"bar-collapsed"_s);

  auto* editing = new FilePathWidget(pathBarOptions(ctx, {u"#drives"_s, u"C:"_s, u"Users"_s, u"Public"_s}), stage);
  editing->setGeometry(40, 160, 600, FilePathWidget::kHeight);
  ctx.name(editing, u"bar-editing"_s);

  PathItemModel hidden;
  hidden.title = PathItemModel::kEllipsisTitle;
  // Set by hand, so the popup does not depend on what the bar above hides. Row 1 stands for the
  // first two parts and reports "C:/Users".
  hidden.paths = {u"C:"_s, u"Users"_s, u"Public"_s};
  hidden.isEllipsis = true;
  auto* popup = new FilePathEllipsisListWidget(
      {.pathItem = hidden, .maxWidth = 320, .maxHeight = 300, .onTap = [&ctx](const QString& path) {
         ctx.log(u"onTap "_s + path);
       }},
      stage);
  popup->move(40, 220);
  ctx.name(popup, u"ellipsis-popup"_s);

  session->useHost(u"windows"_s);
  // Equal to the full path of `folders[1]`, which makes that row the marked one.
  session->controller.remote().currentPath = u"C:\\"_s;
  auto drivesRoot = FileViewsSceneSession::entry(RFileItem::kDrives, true);
  // `entry` has copied the drives key into the name; it is cleared and kept as the special name
  // instead.
  drivesRoot->fileName.clear();
  drivesRoot->specialName = RFileItem::kDrives;
  const QList<RFileItem::Ptr> folders{drivesRoot, FileViewsSceneSession::entry(u"C:\\"_s, true),
                                      FileViewsSceneSession::entry(u"D:\\"_s, true),
                                      FileViewsSceneSession::entry(u"C:\\Users\\me\\Desktop"_s, true),
                                      FileViewsSceneSession::entry(u"C:\\Users\\me\\Downloads"_s, true)};
  // `entry` names an item by the text after its last backslash, which is empty for "C:\", so both
  // drives get their names here.
  folders[1]->fileName = u"C:"_s;
  folders[2]->fileName = u"D:"_s;
  auto* chooser = new PathListSelect(
      {.onSelect = [&ctx](const RFileItem::Ptr& item) { ctx.log(u"onSelect "_s + item->fullPath); },
       .items = folders,
       .maxHeight = 400,
       .isLocal = false,
       .workspace = &session->controller.remote(),
       .hostContext = &session->hostContext,
       .iconCache = &session->iconCache},
      stage);
  chooser->setGeometry(720, 40, 260, chooser->sizeHint().height());
  ctx.name(chooser, u"chooser"_s);

  // The pointer states and the open field, once the window shows them.
  QTimer::singleShot(0, stage, [popup, chooser, editing] {
    if (popup->rows().size() > 1) pathBarEnter(popup->rows()[1]);
    // A chooser row is null until it has scrolled into view, so the pointer is checked as well as
    // the count. Row 3 is the Desktop folder, apart from the marked row 1.
    if (chooser->rows().size() > 3 && chooser->rows()[3]) pathBarEnter(chooser->rows()[3]);
    // Tapping the last part opens the field. This comes after the enter events and before the
    // focus, which an open field needs to stay open.
    QTest::mouseClick(editing->itemViews().last(), Qt::LeftButton);
    editing->editField()->setFocus(Qt::MouseFocusReason);
  });
}
