// The column header rows of a local pane sorted by size with its hidden-file tag enabled and of a
// remote pane whose host forbids changing hidden files; the drag feedback for one entry and for
// one of five selected entries. Sorting, the tag and divider drags print what they do
// ("sort 本地主机_大小 正序", "hidden 本地主机_显示隐藏文件 开启", "widths 430 200 240 130").

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "drag_file_feedback_widget.h"
#include "file_item_attrs.h"
#include "file_list_columns.h"
#include "file_list_header_widget.h"
#include "file_views_scene_support.h"
#include "gallery_scene.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The pane the header row and the dragged cards lie over.
class ColumnsPaneBackdrop final : public QWidget {
 public:
  explicit ColumnsPaneBackdrop(QWidget* parent) : QWidget(parent) {}

 protected:
  // The colour is read from the kit theme at paint time rather than stored, so a repaint after a
  // theme change picks up the new background.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), vn::kit::theme(this).bg2);
  }
};

// The returned callbacks keep ctx by reference and session by pointer, so both have to outlive the
// header that receives them. remoteMayChange is copied into its callback, which gives a fixed
// answer per header without asking a host.
FileListTitleServices columnsServices(GalleryContext& ctx, FileViewsSceneSession* session, bool remoteMayChange) {
  return {.canModifyRemoteHidden = [remoteMayChange] { return remoteMayChange; },
          .toggleShowHidden =
              [session](FileSide side) {
                // The cast brings both arms to the common base, and ws binds by reference, so the
                // toggle lands on the session's own workspace and not on a copy.
                FileWorkspace& ws = side == FileSide::local ? static_cast<FileWorkspace&>(session->controller.local())
                                                            : session->controller.remote();
                // The current state is read back at the time of the call, so repeated calls
                // alternate: off, on, off.
                ws.setShowHidden(!ws.showHidden());
              },
          .track = [&ctx](const QString& action, const QString& value) {
            ctx.log(u"track "_s + action + u" "_s + value);
          }};
}

// Builds a separate set of column widths for one header. Two headers made with two calls do not
// share widths, so dragging a divider in one leaves the other as it was.
FileListColumns* columnsSceneColumns(GalleryContext& ctx, QObject* owner, double width) {
  auto* columns = new FileListColumns([](const QString&) {}, owner);
  // The fit comes before the connection below, so a change it reports is not printed; the log
  // starts with the first later change.
  columns->fit(width);
  // The owner is the connection's context object, so the printing stops when either it or the
  // columns are destroyed.
  QObject::connect(columns, &FileListColumns::changed, owner, [&ctx, columns] {
    ctx.log(u"widths %1 %2 %3 %4"_s.arg(columns->width(0)).arg(columns->width(1)).arg(columns->width(2)).arg(
        columns->width(3)));
  });
  return columns;
}

}  // namespace

VN_GALLERY_SCENE(file_columns, "the file list's column header rows and the drag feedback cards") {
  QWidget* stage = ctx.stage();
  auto* session = new FileViewsSceneSession(stage);
  session->useHost(u"windows"_s);
  session->controller.local().currentPath = u"C:\\work"_s;
  session->controller.remote().currentPath = u"D:\\share"_s;
  // Sorting is set on the workspace before the headers are built, so the local one finds the size
  // order in place when it is created.
  session->controller.local().toggleSort(FileSortKey::size);

  auto* pane = new ColumnsPaneBackdrop(stage);
  pane->setGeometry(20, 20, 1060, 400);

  // The 1018 passed to the columns is also the header's width in setGeometry; change both
  // together, or the columns are fitted to a width the row does not have.
  auto* local = new FileListHeaderWidget({.columns = columnsSceneColumns(ctx, stage, 1018),
                                         .side = FileSide::local,
                                         .workspace = &session->controller.local(),
                                         .services = columnsServices(ctx, session, true)},
                                        pane);
  local->setGeometry(10, 20, 1018, 36);
  ctx.name(local, u"header-local"_s);

  // Differs from the local header in its side and workspace, and in the false that makes
  // canModifyRemoteHidden refuse.
  auto* remote = new FileListHeaderWidget({.columns = columnsSceneColumns(ctx, stage, 1018),
                                          .side = FileSide::remote,
                                          .workspace = &session->controller.remote(),
                                          .services = columnsServices(ctx, session, false)},
                                         pane);
  remote->setGeometry(10, 80, 1018, 36);
  ctx.name(remote, u"header-remote"_s);

  QList<RFileItem::Ptr> entries{
      FileViewsSceneSession::entry(u"C:\\work\\Quarterly report.pdf"_s),
      FileViewsSceneSession::entry(u"C:\\work\\Holiday photos"_s, true),
      FileViewsSceneSession::entry(u"C:\\work\\budget.xlsx"_s),
      FileViewsSceneSession::entry(u"C:\\work\\notes.docx"_s),
      FileViewsSceneSession::entry(u"C:\\work\\archive.zip"_s),
  };
  // Selection is recorded twice, as a mark on the entry and as membership of the workspace's list.
  // Setting just one would leave the two disagreeing.
  for (const RFileItem::Ptr& entry : entries) {
    ExtensionViewModelOnRFileItem::selected(*entry, true);
    session->controller.local().selected << entry;
  }
  // This entry stays out of the selected list, which holds five others by now; that is what makes
  // its card the single-entry case.
  const RFileItem::Ptr single = FileViewsSceneSession::entry(u"C:\\work\\presentation.pptx"_s);

  auto* one = new DragFileFeedbackWidget({.controller = &session->controller,
                                          .hostContext = &session->hostContext,
                                          .iconCache = &session->iconCache,
                                          .listOrigin = QPointF(0, 0),
                                          .fileItem = single,
                                          .pointerPosition = QPointF(120, 20),
                                          .isLocal = true,
                                          .nameColumnWidth = 460,
                                          .windowWidth = 500},
                                         pane);
  one->move(10, 170);
  ctx.name(one, u"drag-one"_s);

  // Takes the same options as the first card except for the entry. entries[2], budget.xlsx,
  // belongs to the five selected ones, so this drag stands for the whole selection.
  auto* five = new DragFileFeedbackWidget({.controller = &session->controller,
                                           .hostContext = &session->hostContext,
                                           .iconCache = &session->iconCache,
                                           .listOrigin = QPointF(0, 0),
                                           .fileItem = entries[2],
                                           .pointerPosition = QPointF(120, 20),
                                           .isLocal = true,
                                           .nameColumnWidth = 460,
                                           .windowWidth = 500},
                                          pane);
  five->move(10, 260);
  ctx.name(five, u"drag-five"_s);
}
