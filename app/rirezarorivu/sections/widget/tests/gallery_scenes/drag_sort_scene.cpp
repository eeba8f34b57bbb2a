// Host groups that can be dragged onto each other to change their order; every new order is
// printed.

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "drag_sort/drag_sort_manager.h"
#include "gallery_scene.h"
#include "kit/kit_theme.h"

// Stacks four draggable rows in the stage, each wrapping a plain label, and logs the joined order,
// such as "B,A,C,D", when a row is dropped elsewhere. The manager and the list of groups are
// static because the rows keep working with them after the scene function has returned.
VN_GALLERY_SCENE(drag_sort, "DragSortManager over four host groups A to D, and the drag image of A") {
  static DragSortManager<QString> manager;
  static QList<QString> groups{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
  // Set before the rows are made; it turns a group's key into the text for its drag image, so "A"
  // reads "Group A".
  manager.controller->feedbackBuilder = [](const QString& group) -> QString { return QStringLiteral("Group ") + group; };
  auto* layout = new QVBoxLayout(ctx.stage());
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(0);
  for (const QString& group : groups) {
    auto* label = new QLabel(QStringLiteral("Group ") + group);
    label->setFixedHeight(40);
    label->setContentsMargins(12, 0, 12, 0);
    QWidget* row = manager.createDragSortItem(label, ctx.stage(), group, vn::kit::theme(ctx.stage()).fill2, &groups,
                                              [&ctx](QList<QString> order) {
                                                ctx.log(QStringLiteral("onReorder ") + order.join(QLatin1Char(',')));
                                              });
    row->setFixedWidth(240);
    ctx.name(row, QStringLiteral("group-") + group);
    layout->addWidget(row);
  }
  // What the drag image of the first group looks like under the pointer.
  if (auto* source = qobject_cast<vn::widget::DragSortSource*>(layout->itemAt(0)->widget())) {
    auto* image = new QLabel;
    image->setPixmap(source->dragImage());
    // The label takes the logical size, not the pixel size: a pixmap of 480 by 80 pixels at ratio
    // 2 gives a label of 240 by 40.
    image->setFixedSize(image->pixmap().deviceIndependentSize().toSize());
    ctx.name(image, QStringLiteral("drag-image"));
    layout->addSpacing(24);
    layout->addWidget(image);
  }
  layout->addStretch(1);
}
