// A small HTTP server on a loopback address for the tests and the benchmark:
// each path answers by a script the test gives (status, headers, body,
// chunks, pauses, a close in the middle, no answer at all), and the server
// counts the requests that reach each path. Each connection is served on a
// thread of its own, one request per connection.
#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vestrel::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;  ///< as on the request line: a path, or a whole URL through a proxy
  std::string head;    ///< request line and header lines as received
  /// The value of header `name` (any letter case), empty when absent.
  std::string HeaderValue(std::string_view name) const;
};

/// The connection a script answers on.
class Reply {
 public:
  Reply(int socket, int stopFd) : socket_(socket), stopFd_(stopFd) {}
  /// Sends bytes; false once the client has gone.
  bool Send(std::string_view bytes);
  /// Sends `count` bytes of filler in pieces; false once the client has gone.
  bool SendFiller(size_t count);
  /// Waits, cut short when the server stops.
  void Pause(std::chrono::milliseconds duration);
  /// Holds the connection without answering until the client closes it.
  void WaitForClientClose();

 private:
  int socket_;
  int stopFd_;
};

using Script = std::function<void(const ReceivedRequest&, Reply&)>;

/// A whole answer with Content-Length; `extraHeaders` are full lines with CRLF.
std::string Response(int status, std::string_view body, std::string_view extraHeaders = "");

/// A script that sends `answer` and closes.
Script Answer(std::string answer);

/// A port on 127.0.0.1 that nothing listens on.
int UnusedPort();

class ScriptedServer {
 public:
  /// Listens on `address` (of 127.0.0.0/8) at a free port; unknown paths answer 404.
  explicit ScriptedServer(const std::string& address = "127.0.0.1");
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  /// Answers requests for `target` (a path, or a whole URL for proxy requests).
  void Handle(const std::string& target, Script script);
  int port() const { return port_; }
  /// "http://<address>:<port>" followed by `path`.
  std::string Url(std::string_view path) const;
  /// Requests that reached `target` so far.
  int Requests(std::string_view target) const;
  std::vector<ReceivedRequest> Received() const;

 private:
  struct Connection {
    std::thread thread;
    bool done = false;
  };

  void Serve();
  void ServeConnection(int socket);
  void JoinFinished(bool all);
  bool ReadRequest(int socket, ReceivedRequest& request) const;
  Script ScriptFor(const std::string& target) const;

  std::string address_;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Script> scripts_;
  std::vector<ReceivedRequest> received_;
  std::list<Connection> connections_;
  std::thread thread_;
};

}  // namespace vestrel::testing
