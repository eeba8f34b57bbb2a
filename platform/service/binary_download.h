#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace vn::service_standin {

// What the service does for download_binary_file(name, version, folder, flag): it copies the file
// from its own store into the folder and posts the outcome, message 1099 [name, code, kind], code 0
// when the file is in place; the kind is 0 for the web view's runtime library, 8 for any other.
class BinaryDownload final {
 public:
  static constexpr int kResultMessage = 1099;
  static constexpr int kFileKind = 8;
  static constexpr int kRuntimeKind = 0;
  static constexpr QLatin1StringView kRuntimeFile{"libnode.so"};

  // The store: VN_STANDIN_BINARIES_DIR when set, else the build's stand-in folder.
  BinaryDownload();

  // {"cmd":"binary", "source"?: folder, "signature"?: bool (copy the ".p7s" beside the file),
  //  "code"?: number (post this code and copy nothing; null goes back to copying)}
  void control(const QJsonObject& command);

  // Copies the file and gives the post for the caller; nothing for other arguments.
  std::optional<QJsonObject> run(const QJsonArray& args) const;

  // "AuthLocalServerSDK.dll" under this platform's library name; other names unchanged.
  static QString localName(const QString& name);

 private:
  QString _source;
  bool _withSignature = true;
  std::optional<int> _code;
};

}  // namespace vn::service_standin
