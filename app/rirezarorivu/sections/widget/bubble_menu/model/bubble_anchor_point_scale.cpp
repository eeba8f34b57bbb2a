/*
 * Converts the two fractions to JSON text and back, and to a readable form for people. Reading is
 * lenient, so a damaged stored text still yields a usable position.
 */
#include "bubble_anchor_point_scale.h"

#include <QtCore/QCborMap>

#include "bubble_number_text.h"
#include "ordered_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

QByteArray BubbleAnchorPointScale::toJson() const {
  QCborMap map;
  map.insert(u"xPointScale"_s, xPointScale);
  map.insert(u"yPointScale"_s, yPointScale);
  return vn::tool::orderedJson(QCborValue(map));
}

BubbleAnchorPointScale BubbleAnchorPointScale::fromJson(const QString& text) {
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(text.toUtf8());
  if (!parsed || !parsed->isMap()) {
    return {};
  }
  const PexaMap json(parsed->toMap());
  // Each field is read by itself: "0.75" as a string gives 0.75, and a missing key gives 0.
  return {json.safeDoubleValue(u"xPointScale"_s), json.safeDoubleValue(u"yPointScale"_s)};
}

QString BubbleAnchorPointScale::toString() const {
  return u"BubbleAnchorPointScale{xPointScale: "_s + bubbleNumberText(xPointScale) + u", yPointScale: "_s +
         bubbleNumberText(yPointScale) + u"}"_s;
}
