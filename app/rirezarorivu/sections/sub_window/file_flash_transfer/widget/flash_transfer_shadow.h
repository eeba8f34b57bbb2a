#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>

class QPainter;

// The soft shadow under the flash-transfer window's pop-up boxes: a blur of radius 10 drawn as
// fading rounded rings around `box` moved by `offset`, the rings' corners following `radius`.
void paintFlashTransferShadow(QPainter& painter, const QRectF& box, QPointF offset, double opacity, int radius);
