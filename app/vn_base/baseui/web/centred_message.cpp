/*
 * Reads font and colour from the theme at each repaint instead of storing them, and lets mouse
 * events through to what lies beneath.
 */
#include "web/centred_message_p.h"

#include <QtGui/QPainter>

#include "kit/kit_theme.h"

namespace vn::kit {

CentredMessage::CentredMessage(QString text, QWidget* parent) : QWidget(parent), _text(std::move(text)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CentredMessage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(vn::kit::font(this, 14));
  painter.setPen(vn::kit::theme(this).text1);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, _text);
}

}  // namespace vn::kit
