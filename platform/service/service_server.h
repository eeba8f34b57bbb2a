#pragma once

#include <QtCore/QHash>

#include <optional>
#include <QtCore/QJsonArray>
#include <QtCore/QList>

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

#include "binary_download.h"
#include "json_line_log.h"
#include "credit_qr_code.h"
#include "projection_qr_code.h"
#include "sensitive_process_watcher.h"
#include "service_state.h"
#include "visitor_table.h"

namespace vn::service_standin {

// The stand-in service's one loop: the client endpoints ("16308", "16309") and the control socket
// "service-ctl.sock", all Unix-domain sockets in the runtime folder, served from one thread. Only
// peers of the service's own user are accepted. A client is greeted when it connects (unless
// connections are refused), then each request line gets one answer line and one line in
// service.log: {"endpoint", "conn", "fn", "args", "ret"}, secrets as digests.
//
// Control protocol, one JSON object per line, one answer line each ({"ok":true,...} or
// {"error": text}); besides the ServiceState commands:
//   {"cmd":"post", "scope", "type", "id", "level"?, "args"?, "items"?, "element0"?,
//    "endpoint"?}              posts one message to every greeted client (of that endpoint);
//                              answers {"ok":true, "delivered": n}
//   {"cmd":"on_call", "fn", "posts"?:[..], "set"?:{..}}  from now on a call of `fn` is answered,
//                              then the "set" fields change the service's state as the "set"
//                              command does (e.g. the sign-in record a bind leaves), then each of
//                              "posts" goes to the caller; neither given: `fn` is answered as
//                              before
//   {"cmd":"refuse", "on":bool, "mode":"hold"|"close"}  hold: new clients stay connected but are
//                              not greeted until refusing ends; close: they are closed at once
//   {"cmd":"drop", "endpoint"?} closes the connected clients
//   {"cmd":"binary", ...}      what download_binary_file copies and posts (see BinaryDownload)
//   {"cmd":"qrcode", ...}      when and where refresh_projection_code writes the cast code's
//                              picture (see ProjectionQrCode)
//   {"cmd":"config", "section", "key", "value"?}  writes the value when given; answers
//                              {"ok":true, "value": text or null}
//   {"cmd":"access_check", "ip", "time":"HH:MM"}  answers {"ok":true, "answer":"allowed"|"refused",
//                              "allowed"} from the IP filter and do-not-disturb periods as of the
//                              last update_config(3) (see AccessFilter)
//   {"cmd":"status"}           answers the number of greeted and held clients per endpoint
//   {"cmd":"quit"}             ends the service
//   {"cmd":"visitor-connect", "peer"?, "plugin"?, "os"?, "index"?, "session"?, "clientid"?,
//    "time"?, "login_type"?}   a controller connects a feature (properties 8, 9 and 13 of its
//                              index name its client, session and login type): its entry joins property 5 and
//                              1051 [index, kind] goes to the "16308" clients; answers
//                              {"ok":true, "index", "entry", "delivered"}
//   {"cmd":"visitor-request", "peer"?, "kind"?, "support"?, "change_control"?, "winuser"?,
//    "client"?, "session"?, "login_type"?, "block_record"?, "index"?, "ip"?, "time"?:"HH:MM",
//    "code"?}                  a controller asks for this PC. Refused first, as the service's
//                              security settings say (AccessFilter::refusal: remote assistance off,
//                              the IP filter or a do-not-disturb period, two-factor verification
//                              without this device's code): answers {"ok":true, "index",
//                              "delivered":0, "refused": reason} and offers nothing. Otherwise
//                              properties 7, 8, 9, 13, 15 and 16 of the request index are set
//                              and 1039 goes out with the header words (first four bytes, last
//                              four) [(1039, index), (kind, support), (winuser given, change_control)];
//                              a send_control_response2
//                              taken with code 0 makes it a visitor connection (1051), code 1 or 2
//                              ends it (1042), as a taken send_win_user_control_response does
//   {"cmd":"visitor-risk-query", "index"}  the service wants the rating of a request: 1175 [(1175, index)]
//   {"cmd":"visitor-leave", "index"}  the entry leaves property 5, 1052 [index, kind] is posted
//   {"cmd":"visitor-event", "index", "event", "value"?, "status"?}  what a controller does in
//                              its session: "voice" 1101 (the voice code), "rights" 1116 (the
//                              rights mask; "status" in the header), "file-status" 1117 (the
//                              file-status JSON text), "explorer-path" 1119, "file-delete" 1251,
//                              "file-rename" 1252 (a path, or the rename's JSON text)
//   {"cmd":"sensitive_report", "process", "info"?, "running"?}  get_sensitive_process and
//                              get_sensitive_process_info answer them until clear_sensitive_process;
//                              1499 (running false) or 1523 goes to the "16308" clients
//   {"cmd":"controlled", "on"}  marks this PC as controlled, for the sensitive-process watch
//                              (SensitiveProcessWatcher); send_command "stop_all_fastcontrol_plugin"
//                              ends the mark
// A stop_plugin of a listed index that the service answers true ends that connection the same way.
class ServiceServer final {
 public:
  ServiceServer(ServiceState& state, QStringList endpoints);
  ~ServiceServer();
  ServiceServer(const ServiceServer&) = delete;
  ServiceServer& operator=(const ServiceServer&) = delete;

  // Binds every socket; false (with the reason in `error`) when one cannot be bound.
  bool listen(QString* error);
  // Serves until "quit" or until `stopFd` becomes readable.
  void run(int stopFd);

 private:
  struct Peer {
    int fd = -1;
    QString endpoint;  // empty for a control connection
    bool greeted = false;
    int number = 0;
    QByteArray buffer;
  };
  struct Listener {
    int fd = -1;
    QString endpoint;
    QString path;
  };

  void accept(const Listener& listener);
  bool handleLine(Peer& peer, const QByteArray& line);
  QByteArray handleRequest(Peer& peer, const QJsonObject& request);
  QByteArray handleControl(const QJsonObject& command);
  QByteArray handleVisitor(const QString& cmd, const QJsonObject& command);
  // The controller's chat, permission requests and hand-over invitation; none for another command.
  std::optional<QByteArray> handleVisitorTalk(const QString& cmd, qint64 index, const QJsonObject& command);
  // visitor_requests.cpp: a controller's request for this PC, and what the answer to it does.
  QByteArray handleVisitorRequest(const QJsonObject& command);
  QByteArray handleRiskQuery(const QJsonObject& command);
  void setVisitorProperties(qint64 index, const QJsonObject& command);
  void answerVisitorRequest(Peer& peer, const QString& fn, const QJsonArray& args, const QJsonValue& ret);
  // Writes the message to every greeted client of `endpoint`, `caller` after its answer; gives
  // how many clients it reached.
  int postToClients(const QJsonObject& message, const QString& endpoint, Peer* caller = nullptr);
  // Keeps the report for the service's answers and posts its message; the clients reached.
  int postSensitiveReport(const QString& process, const QString& info, bool running);
  void publishVisitors();
  void greet(Peer& peer);
  void closePeer(Peer& peer);

  ServiceState& _state;
  BinaryDownload _binary;
  ProjectionQrCode _qrCode;
  SensitiveProcessWatcher _sensitiveWatcher;
  CreditQrCode _creditQr;
  QStringList _endpoints;
  JsonLineLog _log;
  std::vector<Listener> _listeners;
  std::vector<Peer> _peers;
  int _nextPeer = 1;
  bool _refusing = false;
  // Messages posted to the calling peer right after the answer to a function ("on_call").
  QHash<QString, QJsonArray> _onCall;
  // What a call changes of the service's state before those posts ("on_call" "set").
  QHash<QString, QJsonObject> _onCallSet;
  QList<QByteArray> _postsAfterAnswer;
  bool _closeRefused = false;
  bool _quit = false;
  VisitorTable _visitors;
  // "visitor-chat-echo": each chat this PC sends comes back from the controller as "echo: " + text.
  bool _chatEcho = false;
  // Requests waiting for the local user's answer, by request index: the visitor-request command.
  QHash<qint64, QJsonObject> _requests;
};

}  // namespace vn::service_standin
