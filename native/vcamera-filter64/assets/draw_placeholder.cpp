// Draws placeholder.png, the camera's built-in picture (1920x1080): a two-step guide for a remote
// user without a camera. Not part of the build; run once when the picture changes:
//   g++ -std=c++20 -fPIC draw_placeholder.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw && \
//   QT_QPA_PLATFORM=offscreen /tmp/draw placeholder.png
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace {

void drawCard(QPainter& p, const QRectF& card, const QString& step, const QString& text) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 235));
  p.drawRoundedRect(card, 28, 28);
  p.setBrush(QColor(0x2f, 0x6b, 0xff));
  p.drawEllipse(QPointF(card.left() + 80, card.top() + 80), 42, 42);
  QFont badge(u"WenQuanYi Micro Hei"_s, 40, QFont::Bold);
  p.setFont(badge);
  p.setPen(Qt::white);
  p.drawText(QRectF(card.left() + 38, card.top() + 38, 84, 84), Qt::AlignCenter, step);
  QFont body(u"WenQuanYi Micro Hei"_s, 34);
  p.setFont(body);
  p.setPen(QColor(0x1c, 0x24, 0x33));
  p.drawText(QRectF(card.left() + 150, card.top() + 30, card.width() - 180, 110), Qt::AlignVCenter | Qt::TextWordWrap,
             text);
}

void drawComputers(QPainter& p, const QRectF& area) {
  const auto screen = [&](QRectF r, const QColor& colour) {
    p.setPen(QPen(QColor(0x1c, 0x24, 0x33), 6));
    p.setBrush(colour);
    p.drawRoundedRect(r, 12, 12);
    p.drawLine(QPointF(r.center().x(), r.bottom()), QPointF(r.center().x(), r.bottom() + 40));
    p.drawLine(QPointF(r.center().x() - 60, r.bottom() + 40), QPointF(r.center().x() + 60, r.bottom() + 40));
  };
  screen(QRectF(area.left() + 40, area.top() + 60, 260, 170), QColor(0xdd, 0xe8, 0xff));
  screen(QRectF(area.right() - 300, area.top() + 60, 260, 170), QColor(0xe9, 0xf7, 0xee));
  p.setPen(QPen(QColor(0x2f, 0x6b, 0xff), 10, Qt::DashLine, Qt::RoundCap));
  p.drawLine(QPointF(area.left() + 320, area.top() + 145), QPointF(area.right() - 330, area.top() + 145));
  QPainterPath head;
  head.moveTo(area.right() - 320, area.top() + 145);
  head.lineTo(area.right() - 350, area.top() + 120);
  head.lineTo(area.right() - 350, area.top() + 170);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2f, 0x6b, 0xff));
  p.drawPath(head);
}

void drawMenu(QPainter& p, const QRectF& area) {
  const QRectF menu(area.left() + 120, area.top() + 20, area.width() - 240, 250);
  p.setPen(QPen(QColor(0x1c, 0x24, 0x33), 4));
  p.setBrush(Qt::white);
  p.drawRoundedRect(menu, 16, 16);
  QFont item(u"WenQuanYi Micro Hei"_s, 28);
  p.setFont(item);
  const QStringList rows{u"画质设置"_s, u"摄像头映射"_s, u"声音"_s};
  for (int i = 0; i < rows.size(); ++i) {
    const QRectF row(menu.left() + 20, menu.top() + 15 + i * 75, menu.width() - 40, 70);
    if (i == 1) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xe6, 0xee, 0xff));
      p.drawRoundedRect(row, 10, 10);
      p.setBrush(QColor(0x2f, 0x6b, 0xff));
      p.drawRoundedRect(QRectF(row.right() - 110, row.top() + 15, 90, 40), 20, 20);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(row.right() - 42, row.center().y()), 16, 16);
    }
    p.setPen(QColor(0x1c, 0x24, 0x33));
    p.drawText(row.adjusted(20, 0, 0, 0), Qt::AlignVCenter, rows[i]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QImage image(1920, 1080, QImage::Format_RGBA8888);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 1920, 1080);
  background.setColorAt(0, QColor(0x1b, 0x2a, 0x4a));
  background.setColorAt(1, QColor(0x2c, 0x4f, 0x86));
  p.fillRect(image.rect(), background);
  p.setPen(Qt::white);
  p.setFont(QFont(u"WenQuanYi Micro Hei"_s, 60, QFont::Bold));
  p.drawText(QRectF(0, 90, 1920, 120), Qt::AlignCenter, u"没有摄像头时该怎么办？"_s);
  p.setFont(QFont(u"WenQuanYi Micro Hei"_s, 30));
  p.setPen(QColor(0xc9, 0xd6, 0xee));
  p.drawText(QRectF(0, 210, 1920, 60), Qt::AlignCenter, u"把远端的摄像头映射到这台电脑，只需两步"_s);
  const QRectF left(120, 330, 810, 640), right(990, 330, 810, 640);
  drawCard(p, left, u"1"_s, u"用 Pexa 客户端远程控制这台电脑"_s);
  drawCard(p, right, u"2"_s, u"在远程窗口的菜单中打开“摄像头映射”"_s);
  drawComputers(p, left.adjusted(60, 220, -60, -40));
  drawMenu(p, right.adjusted(40, 200, -40, -40));
  p.end();
  return image.save(QString::fromLocal8Bit(argc > 1 ? argv[1] : "placeholder.png")) ? 0 : 1;
}
