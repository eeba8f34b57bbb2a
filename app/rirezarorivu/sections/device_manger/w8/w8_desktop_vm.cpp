/*
 * Keeps this engine's copy of the display settings and video sizes, and exchanges the stored
 * settings with the main window by message. A settings getter goes through read(), turns the
 * answer into a field by one of the static rules, emits changed() and returns the field. A
 * settings setter changes the field first, sends it through write() and emits changed() once the
 * send has finished. The bubble menu's anchor travels the same way as JSON text, but is kept in no
 * field and signals nothing. The surface and source sizes, full screen, texture id and scrollbars
 * stay local and signal only when the value differs.
 */
#include "w8_desktop_vm.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_window_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each name is both the message sent to the main window and the key of the value inside the
// payload or answer, so a rename must reach both ends and loses what was stored under the old
// name.
const QString kLocalMouse = u"w8_local_mouse"_s;
const QString kVideoType = u"w8_video_type"_s;
const QString kCheckExist = u"check_w8_exist"_s;
const QString kColorType = u"w8_color_type"_s;
const QString kVideoQuality = u"w8_video_quality"_s;
const QString kRemoteSound = u"w8_play_remote_sound"_s;
const QString kMenuInfo = u"w8_menu_info"_s;

// "equal to 1": a whole number 1 of any kind (the main window's store hands back ints or doubles).
bool equals(const QVariant& value, int expected) {
  // Bools and strings do not count: 1 and 1.0 match an expected 1, while true and "1" give false.
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return value.toDouble() == double(expected);
    default:
      return false;
  }
}

}  // namespace

QString toString(VideoDrawType type) {
  return type == VideoDrawType::origin ? u"VideoDrawType.origin"_s : u"VideoDrawType.auto"_s;
}
QString toString(VideoColorType type) {
  return type == VideoColorType::best ? u"VideoColorType.best"_s : u"VideoColorType.normal"_s;
}
QString toString(VideoQualityType type) {
  return type == VideoQualityType::quality_720 ? u"VideoQualityType.quality_720"_s
                                                : u"VideoQualityType.quality_1080"_s;
}

W8DesktopVM& W8DesktopVM::share() {
  // The parent is taken at the first call, so that call has to come after the application object
  // exists; with none, the object gets no parent and is not deleted.
  static W8DesktopVM* instance = new W8DesktopVM(QCoreApplication::instance());  // owned by the application
  return *instance;
}

W8DesktopVM::W8DesktopVM(QObject* parent) : QObject(parent) {}

bool W8DesktopVM::readFlag(const QVariant& value) { return equals(value, 1); }
VideoDrawType W8DesktopVM::readFitMode(const QVariant& value) {
  return equals(value, 1) ? VideoDrawType::origin : VideoDrawType::auto_;
}
VideoColorType W8DesktopVM::readColorType(const QVariant& value) {
  return equals(value, 1) ? VideoColorType::best : VideoColorType::normal;
}
VideoQualityType W8DesktopVM::readQualityType(const QVariant& value) {
  // The test is for 0, unlike the other rules: 0 gives 1080, while 1, a missing value or a value
  // of another type gives 720.
  return equals(value, 0) ? VideoQualityType::quality_1080 : VideoQualityType::quality_720;
}

BubbleAnchorPointScale W8DesktopVM::readAnchor(const QString& json) {
  const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
  return {object.value(u"xPointScale"_s).toDouble(0), object.value(u"yPointScale"_s).toDouble(0)};
}

QCoro::Task<QVariant> W8DesktopVM::read(QString key) {
  auto ask = AppWindowManager::share().sendMessageToMain(key);
  const QCborValue answer = co_await std::move(ask);
  // An answer that is not a map, or a map without the key, ends as an invalid QVariant instead of
  // an error. The rules then give false, auto, normal and 720, which replace the field's initial
  // value.
  co_return answer.toMap().value(key).toVariant();
}

QCoro::Task<> W8DesktopVM::write(QString key, QVariant value) {
  QCborMap payload;
  payload.insert(u"type"_s, u"set"_s);
  // This insert comes after "type", so a setting whose key is "type" would overwrite the "set"
  // marker.
  payload.insert(key, QCborValue::fromVariant(value));
  auto send = AppWindowManager::share().sendMessageToMain(key, payload);
  co_await std::move(send);
}

QCoro::Task<> W8DesktopVM::initConfigData() {
  // The flag is set only at the end, so a second call made while the first is still waiting reads
  // everything again.
  if (configLoaded) co_return;
  try {
    auto localMouse = getLocalMouseValueByConfig();
    co_await std::move(localMouse);
    auto fitMode = getW8VideoFitMode();
    co_await std::move(fitMode);
    auto checkExist = getCheckW8ValueByConfig();
    co_await std::move(checkExist);
    auto colorType = getW8VideoColorType();
    co_await std::move(colorType);
    auto quality = getW8VideoQualityType();
    co_await std::move(quality);
    auto sound = getPlayRemoteSound();
    co_await std::move(sound);
    // Reached only when all six reads succeeded. If one throws, the fields read before it keep
    // their new values, and a later call starts again from the first. The extra changed() below
    // lets listeners see configLoaded turn true, since the getters' own signals came before it.
    configLoaded = true;
    Q_EMIT changed();
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_desktop_vm] [initConfigData] W0.8 init config failed: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<bool> W8DesktopVM::getLocalMouseValueByConfig() {
  auto ask = read(kLocalMouse);
  const QVariant value = co_await std::move(ask);
  showLocalMouse = readFlag(value);
  Q_EMIT changed();
  // The field is read again after the signal, so a value set by a directly connected listener is
  // what the caller gets.
  const bool result = showLocalMouse;
  co_return result;
}

QCoro::Task<VideoDrawType> W8DesktopVM::getW8VideoFitMode() {
  auto ask = read(kVideoType);
  const QVariant value = co_await std::move(ask);
  videoFitMode = readFitMode(value);
  Q_EMIT changed();
  const VideoDrawType result = videoFitMode;
  co_return result;
}

QCoro::Task<bool> W8DesktopVM::getCheckW8ValueByConfig() {
  auto ask = read(kCheckExist);
  const QVariant value = co_await std::move(ask);
  checkW8Exist = readFlag(value);
  Q_EMIT changed();
  const bool result = checkW8Exist;
  co_return result;
}

QCoro::Task<VideoColorType> W8DesktopVM::getW8VideoColorType() {
  auto ask = read(kColorType);
  const QVariant value = co_await std::move(ask);
  videoColorType = readColorType(value);
  Q_EMIT changed();
  const VideoColorType result = videoColorType;
  co_return result;
}

QCoro::Task<VideoQualityType> W8DesktopVM::getW8VideoQualityType() {
  auto ask = read(kVideoQuality);
  const QVariant value = co_await std::move(ask);
  videoQualityType = readQualityType(value);
  Q_EMIT changed();
  const VideoQualityType result = videoQualityType;
  co_return result;
}

QCoro::Task<bool> W8DesktopVM::getPlayRemoteSound() {
  auto ask = read(kRemoteSound);
  const QVariant value = co_await std::move(ask);
  playRemoteSound = readFlag(value);
  Q_EMIT changed();
  const bool result = playRemoteSound;
  co_return result;
}

QCoro::Task<> W8DesktopVM::setW8VideoFitMode(VideoDrawType mode) {
  videoFitMode = mode;
  // 1 and 0 must stay the reverse of readFitMode(), which takes 1 as origin and everything else as
  // auto.
  auto send = write(kVideoType, mode == VideoDrawType::origin ? 1 : 0);
  co_await std::move(send);
  Q_EMIT changed();
}

QCoro::Task<> W8DesktopVM::setW8VideoColorType(VideoColorType type) {
  videoColorType = type;
  auto send = write(kColorType, type == VideoColorType::best ? 1 : 0);
  co_await std::move(send);
  Q_EMIT changed();
}

QCoro::Task<> W8DesktopVM::setW8VideoQualityType(VideoQualityType type) {
  videoQualityType = type;
  // The numbers run the other way from the other settings: 1080 is stored as 0 and 720 as 1,
  // matching readQualityType().
  auto send = write(kVideoQuality, type == VideoQualityType::quality_1080 ? 0 : 1);
  co_await std::move(send);
  Q_EMIT changed();
}

QCoro::Task<> W8DesktopVM::setShowLocalMouse() {
  // This is a toggle, not an assignment: false becomes true and 1 is sent, and a second call goes
  // back and sends 0. The flip happens before the send, so two quick calls cancel out even if the
  // first send is still under way.
  showLocalMouse = !showLocalMouse;
  auto send = write(kLocalMouse, showLocalMouse ? 1 : 0);
  co_await std::move(send);
  Q_EMIT changed();
}

QCoro::Task<> W8DesktopVM::setPlayRemoteSound() {
  playRemoteSound = !playRemoteSound;
  auto send = write(kRemoteSound, playRemoteSound ? 1 : 0);
  co_await std::move(send);
  Q_EMIT changed();
}

QCoro::Task<bool> W8DesktopVM::setBubbleMenuInfo(BubbleAnchorPointScale anchor, QSize window) {
  QJsonObject object{{u"xPointScale"_s, anchor.xPointScale}, {u"yPointScale"_s, anchor.yPointScale}};
  // The size is left out when either side is zero or negative. Such an entry can be read back only
  // by a call that gives no window, because the missing size reads as 0 × 0 and never equals a
  // real one.
  if (window.isValid() && !window.isEmpty()) {
    object.insert(u"windowWidth"_s, window.width());
    object.insert(u"windowHeight"_s, window.height());
  }
  // The whole object is stored as one string, for example
  // {"windowHeight":720,"windowWidth":1280,"xPointScale":0.9,"yPointScale":0.5};
  // getBubbleMenuInfo() accepts only a string.
  auto send = write(kMenuInfo, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
  co_await std::move(send);
  co_return true;
}

QCoro::Task<std::optional<BubbleAnchorPointScale>> W8DesktopVM::getBubbleMenuInfo(QSize window) {
  auto ask = read(kMenuInfo);
  const QVariant value = co_await std::move(ask);
  const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
  if (text.isEmpty()) co_return std::nullopt;
  const BubbleAnchorPointScale anchor = readAnchor(text);
  // Without a usable window there is nothing to compare with, so the anchor is returned without
  // the size and range checks.
  if (!window.isValid() || window.isEmpty()) co_return anchor;
  const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
  const QSize storedFor(object.value(u"windowWidth"_s).toInt(0), object.value(u"windowHeight"_s).toInt(0));
  if (storedFor != window) co_return std::nullopt;
  // x may be 0 but y may not: 0, 0.5 passes and 0.5, 0 is refused. This also drops the 0, 0 that
  // readAnchor() gives for unreadable text.
  const bool inside = anchor.xPointScale >= 0 && anchor.xPointScale < 1 && anchor.yPointScale > 0 && anchor.yPointScale < 1;
  if (!inside) co_return std::nullopt;
  co_return anchor;
}

void W8DesktopVM::setSurfaceViewSize(QSizeF size) {
  // QSizeF compares approximately, so rounding noise in a layout does not signal. The check also
  // ends the loop when a listener of changed() sets the same size again.
  if (size == _surfaceViewSize) return;
  _surfaceViewSize = size;
  Q_EMIT changed();
}

void W8DesktopVM::setVideoSourceSize(QSizeF size) {
  if (size == _videoSourceSize) return;
  _videoSourceSize = size;
  Q_EMIT changed();
}

void W8DesktopVM::setBigVideoFullScreen(bool value) {
  if (value == _bigVideoFullScreen) return;
  _bigVideoFullScreen = value;
  Q_EMIT changed();
}

void W8DesktopVM::setWidgetTextureId(int id) {
  if (id == _widgetTextureId) return;
  _widgetTextureId = id;
  Q_EMIT changed();
}

void W8DesktopVM::setShowScrollbars(bool value) {
  if (value == _showScrollbars) return;
  _showScrollbars = value;
  Q_EMIT changed();
}

// Returned by reference so that the owner of the surface can assign it. The QPointer turns null
// when the widget is destroyed, so test it at each use.
QPointer<QWidget>& desktopkey() {
  static QPointer<QWidget> surface;
  return surface;
}

QString w8NoVideoPng(const QString& languageTag) {
  // "zh-TW" and "zh_TW" become the same tag. The comparisons below are exact and case-sensitive,
  // and a tag that matches none of them gets the English picture.
  const QString tag = QString(languageTag).replace(u'-', u'_');
  if (tag == u"zh"_s || tag == u"zh_CN"_s || tag == u"zh_Hans"_s) return u"assets/images/w8_novideo.png"_s;
  if (tag == u"zh_TW"_s || tag == u"zh_HK"_s || tag == u"zh_Hant"_s) return u"assets/images/w8_novideo_zh_TW.png"_s;
  return u"assets/images/w8_novideo_en.png"_s;
}
