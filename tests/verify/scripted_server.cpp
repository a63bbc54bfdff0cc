#include "verify/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace vestrel::testing {
namespace {

constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr int kReadTimeoutMs = 5000;

sockaddr_in Loopback(int port, const std::string& host = "127.0.0.1") {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      (ntohl(address.sin_addr.s_addr) >> 24) != 127)
    throw std::invalid_argument("not a loopback address: " + host);
  return address;
}

// Reads back the port the kernel chose when the socket was bound to port 0.
int BoundPort(int socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

/// Waits until `socket` is readable; false when the server stops or time runs out.
bool WaitReadable(int socket, int stopFd, int timeoutMs) {
  // Nobody reads the stop byte out of the pipe, so once it is written every later wait returns
  // false too.
  pollfd fds[2] = {{socket, POLLIN, 0}, {stopFd, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  // Stop wins even if the socket is ready. Any event on the socket counts, including a hang-up, so
  // that the caller's recv sees the end.
  return fds[1].revents == 0 && fds[0].revents != 0;
}

// For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2 characters
// "/a". A line without a space becomes the method and leaves the target empty.
ReceivedRequest ParseHead(std::string head) {
  ReceivedRequest request;
  const size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  const size_t firstSpace = line.find(' ');
  const size_t secondSpace = line.find(' ', firstSpace + 1);
  request.method = line.substr(0, firstSpace);
  if (firstSpace != std::string::npos)
    request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  request.head = std::move(head);
  return request;
}

}  // namespace

std::string ReceivedRequest::HeaderValue(std::string_view name) const {
  // Starting at the first CRLF skips the request line. The first matching header wins.
  size_t start = head.find("\r\n");
  while (start != std::string::npos && start + 2 < head.size()) {
    start += 2;
    const size_t end = head.find("\r\n", start);
    const std::string_view line(head.data() + start,
                                (end == std::string::npos ? head.size() : end) - start);
    // The strict size test keeps the colon index in range, and the colon test stops "Host" from
    // matching "Hostname: x".
    if (line.size() > name.size() && line[name.size()] == ':' &&
        strncasecmp(line.data(), name.data(), name.size()) == 0) {
      std::string_view value = line.substr(name.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    start = end;
  }
  return "";
}

bool Reply::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the
    // process. The loop is needed because send may take only part of the bytes.
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool Reply::SendFiller(size_t count) {
  const std::string piece(64 * 1024, 'x');
  while (count > 0) {
    // A count of 150000 goes out as 65536, 65536 and 18928 bytes.
    const size_t length = std::min(count, piece.size());
    if (!Send(std::string_view(piece).substr(0, length))) return false;
    count -= length;
  }
  return true;
}

void Reply::Pause(std::chrono::milliseconds duration) {
  // Only the stop pipe is polled, so the timeout is the pause itself.
  pollfd stop{stopFd_, POLLIN, 0};
  poll(&stop, 1, static_cast<int>(duration.count()));
}

void Reply::WaitForClientClose() {
  char buffer[512];
  while (WaitReadable(socket_, stopFd_, -1) && recv(socket_, buffer, sizeof buffer, 0) > 0) {
  }
}

std::string Response(int status, std::string_view body, std::string_view extraHeaders) {
  return "HTTP/1.1 " + std::to_string(status) +
         " Scripted\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         std::string(extraHeaders) + "Connection: close\r\n\r\n" + std::string(body);
}

Script Answer(std::string answer) {
  return [answer = std::move(answer)](const ReceivedRequest&, Reply& reply) { reply.Send(answer); };
}

int UnusedPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const int port = BoundPort(probe);
  close(probe);
  return port;
}

ScriptedServer::ScriptedServer(const std::string& address) : address_(address) {
  sockaddr_in bound = Loopback(0, address);
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      listen(listenFd_, 256) != 0 || pipe(stopPipe_) != 0)
    throw std::runtime_error("the test server cannot listen on " + address);
  port_ = BoundPort(listenFd_);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
  const char stop = 's';
  (void)!write(stopPipe_[1], &stop, 1);
  thread_.join();
  JoinFinished(true);
  close(listenFd_);
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

void ScriptedServer::Handle(const std::string& target, Script script) {
  std::lock_guard lock(mutex_);
  scripts_[target] = std::move(script);
}

std::string ScriptedServer::Url(std::string_view path) const {
  return "http://" + address_ + ":" + std::to_string(port_) + std::string(path);
}

int ScriptedServer::Requests(std::string_view target) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(received_.begin(), received_.end(),
                    [&](const ReceivedRequest& r) { return r.target == target; }));
}

std::vector<ReceivedRequest> ScriptedServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void ScriptedServer::Serve() {
  while (WaitReadable(listenFd_, stopPipe_[0], -1)) {
    const int connection = accept(listenFd_, nullptr, nullptr);
    if (connection < 0) continue;
    JoinFinished(false);
    std::lock_guard lock(mutex_);
    Connection& served = connections_.emplace_back();
    served.thread = std::thread([this, connection, &served] {
      ServeConnection(connection);
      std::lock_guard done(mutex_);
      served.done = true;
    });
  }
}

void ScriptedServer::JoinFinished(bool all) {
  std::list<Connection> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      const auto next = std::next(it);
      if (all || it->done) finished.splice(finished.end(), connections_, it);
      it = next;
    }
  }
  for (Connection& connection : finished) connection.thread.join();
}

void ScriptedServer::ServeConnection(int socket) {
  struct Closer {
    int socket;
    ~Closer() { close(socket); }
  } closer{socket};
  ReceivedRequest request;
  if (!ReadRequest(socket, request)) return;
  {
    std::lock_guard lock(mutex_);
    received_.push_back(request);
  }
  Reply reply(socket, stopPipe_[0]);
  ScriptFor(request.target)(request, reply);
}

bool ScriptedServer::ReadRequest(int socket, ReceivedRequest& request) const {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    // The size is checked before each read, so a head can reach 65536 + 4096 bytes. The timeout
    // applies to each wait, not to the whole request.
    if (head.size() > kMaxRequestHead || !WaitReadable(socket, stopPipe_[0], kReadTimeoutMs))
      return false;
    const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    head.append(buffer, static_cast<size_t>(got));
  }
  request = ParseHead(std::move(head));
  return true;
}

Script ScriptedServer::ScriptFor(const std::string& target) const {
  std::lock_guard lock(mutex_);
  const auto found = scripts_.find(target);
  if (found != scripts_.end()) return found->second;
  return Answer(Response(404, "not found"));
}

}  // namespace vestrel::testing
