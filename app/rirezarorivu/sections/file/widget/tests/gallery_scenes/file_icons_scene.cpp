// File rows' icons in their three cases (the picture the core delivered, an empty delivered icon
// on a folder, and bytes that are no picture on a PDF), each with its name, one of them cut with
// an ellipsis; and the rename field open on "report.pdf" with the whole name selected. The field
// prints its reports ("onChanged n", "onSubmitted new", "onCancel report.pdf").

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>

#include "file_icon_widget.h"
#include "file_views_scene_support.h"
#include "gallery_scene.h"
#include "rename_text_field.h"
#include "truncate_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A 24 px picture as the core sends one: base64 of PNG bytes.
QString iconsSceneDeliveredIcon() {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xFF1FA463));
  painter.drawRoundedRect(QRectF(2, 2, 20, 20), 4, 4);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(7, 7, 10, 3));
  painter.drawRect(QRectF(7, 14, 10, 3));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

void iconsSceneRow(GalleryContext& ctx, FileViewsSceneSession* session, const RFileItem::Ptr& item, int y, int nameWidth,
         const QString& name) {
  auto* icon = new FileIconWidget({.isLocal = true, .fileItem = item, .iconCache = &session->iconCache}, ctx.stage());
  icon->move(40, y + (36 - icon->height()) / 2);
  ctx.name(icon, u"icon-"_s + name);
  auto* text = new TruncateTooltipText({.text = item->fileName, .style = {.size = 12}}, ctx.stage());
  text->setGeometry(40 + icon->width(), y + 8, nameWidth, 20);
  ctx.name(text, u"name-"_s + name);
}

}  // namespace

VN_GALLERY_SCENE(file_icons, "file icons, cut names and the rename field") {
  auto* session = new FileViewsSceneSession(ctx.stage());
  const RFileItem::Ptr delivered = FileViewsSceneSession::entry(u"C:\\tools\\spreadsheet-tool.exe"_s);
  delivered->fileIcon = iconsSceneDeliveredIcon();
  const RFileItem::Ptr folder = FileViewsSceneSession::entry(u"C:\\work\\Holiday photos"_s, true);
  const RFileItem::Ptr broken = FileViewsSceneSession::entry(
      u"C:\\work\\A very long report name that cannot fit in its column.pdf"_s);
  broken->fileIcon = u"aGVsbG8gd29ybGQ="_s;
  iconsSceneRow(ctx, session, delivered, 40, 400, u"delivered"_s);
  iconsSceneRow(ctx, session, folder, 80, 400, u"folder"_s);
  iconsSceneRow(ctx, session, broken, 120, 220, u"undecodable"_s);

  auto* rename = new RenameTextField({.text = u"report.pdf"_s,
                                      .onSubmitted = [&ctx](const QString& t) { ctx.log(u"onSubmitted "_s + t); },
                                      .onChanged = [&ctx](const QString& t) { ctx.log(u"onChanged "_s + t); },
                                      .onCancel = [&ctx](const QString& t) { ctx.log(u"onCancel "_s + t); }},
                                     ctx.stage());
  rename->setGeometry(40, 190, 260, 32);
  ctx.name(rename, u"rename"_s);
}
