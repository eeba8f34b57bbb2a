/*
 * Derives new toolbar records from old ones, writes out their geometry and forwards requests.
 * toString walks the map that toJson builds, so a field added there shows up in both. Taps go out
 * to the owner through tapHandler, while refresh and close requests go to the toolbar through
 * menuState.
 */
#include "bubble_menu_data.h"

#include <QtCore/QMetaObject>
#include <QtCore/QStringList>

#include "bubble_number_text.h"

using namespace Qt::Literals::StringLiterals;

BubbleMenuData BubbleMenuData::copyWith(const Changes& changes) const {
  // Starting from a full copy carries over what Changes cannot name: menuWidth, tapHandler and
  // menuState.
  BubbleMenuData copy = *this;
  copy.screenPortrait = changes.screenPortrait.value_or(screenPortrait);
  copy.screenWidth = changes.screenWidth.value_or(screenWidth);
  copy.screenHeight = changes.screenHeight.value_or(screenHeight);
  copy.topPadding = changes.topPadding.value_or(topPadding);
  copy.bottomPadding = changes.bottomPadding.value_or(bottomPadding);
  copy.leftPadding = changes.leftPadding.value_or(leftPadding);
  copy.rightPadding = changes.rightPadding.value_or(rightPadding);
  // A given empty list clears the field; only an absent one keeps the old entries.
  if (changes.menuList) copy.menuList = *changes.menuList;
  if (changes.expandMenuIconList) copy.expandMenuIconList = *changes.expandMenuIconList;
  copy.isForceRow = changes.isForceRow.value_or(isForceRow);
  copy.isForceCol = changes.isForceCol.value_or(isForceCol);
  if (changes.controlMobileBottonList) copy.controlMobileBottonList = *changes.controlMobileBottonList;
  copy.isFullScreen = changes.isFullScreen.value_or(isFullScreen);
  copy.bodyTitleBarHeight = changes.bodyTitleBarHeight.value_or(bodyTitleBarHeight);
  copy.enableControl = changes.enableControl.value_or(enableControl);
  // Falling back to the current value would make every later copy close the menu again.
  copy.shouldCloseMenu = changes.shouldCloseMenu.value_or(false);
  return copy;
}

QCborMap BubbleMenuData::toJson() const {
  QCborMap map;
  // QCborMap keeps insertion order, so the order of these calls is the order of the output. The
  // lists, menuWidth, enableControl and shouldCloseMenu are not written.
  map.insert(u"screenPortrait"_s, screenPortrait);
  map.insert(u"screenWidth"_s, screenWidth);
  map.insert(u"screenHeight"_s, screenHeight);
  map.insert(u"topPadding"_s, topPadding);
  map.insert(u"bottomPadding"_s, bottomPadding);
  map.insert(u"leftPadding"_s, leftPadding);
  map.insert(u"rightPadding"_s, rightPadding);
  map.insert(u"isForceRow"_s, isForceRow);
  map.insert(u"isForceCol"_s, isForceCol);
  map.insert(u"isFullScreen"_s, isFullScreen);
  map.insert(u"bodyTitleBarHeight"_s, bodyTitleBarHeight);
  return map;
}

QString BubbleMenuData::toString() const {
  QStringList parts;
  const QCborMap map = toJson();
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    const QCborValue value = it.value();
    // Handles booleans and numbers only; a value of another kind would print as 0.0.
    const QString text = value.isBool() ? (value.toBool() ? u"true"_s : u"false"_s) : bubbleNumberText(value.toDouble());
    parts.append(it.key().toString() + u": "_s + text);
  }
  return u"{"_s + parts.join(u", "_s) + u"}"_s;
}

void BubbleMenuData::handlingTapEvents(const std::shared_ptr<BubbleMenuItemModel>& item) const {
  // Calling an empty std::function would throw.
  if (tapHandler) tapHandler(item);
}

void BubbleMenuData::refreshMenu() const {
  // The method is found by name at run time, so the string must match an invokable method of the
  // toolbar. The direct call finishes before this returns.
  if (QObject* state = menuState.data()) QMetaObject::invokeMethod(state, "refreshMenuList", Qt::DirectConnection);
}

void BubbleMenuData::closeMenu() const {
  if (QObject* state = menuState.data()) QMetaObject::invokeMethod(state, "closeMenuList", Qt::DirectConnection);
}
