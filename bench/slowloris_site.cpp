// A site whose external links all lead to slowloris servers, for
// bench/slowloris.sh: LINKS servers on 127.0.0.1, each answering its one path
// with a status line and then a header line every 5 s, never ending the
// header; DIR/index.html links to each. The file appears once every server
// listens; the servers then run until the process is ended.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "verify/scripted_server.h"

int main(int argc, char** argv) {
  const int links = argc == 3 ? std::atoi(argv[2]) : 0;
  if (links <= 0) {
    std::fprintf(stderr, "usage: slowloris_site DIR LINKS\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  std::vector<std::unique_ptr<vestrel::testing::ScriptedServer>> servers;
  std::string page;
  for (int i = 0; i < links; ++i) {
    auto& server = servers.emplace_back(std::make_unique<vestrel::testing::ScriptedServer>());
    server->Handle(
        "/", [](const vestrel::testing::ReceivedRequest&, vestrel::testing::Reply& reply) {
          reply.Send("HTTP/1.1 200 OK\r\n");
          for (int line = 0; reply.Send("X-Line: " + std::to_string(line) + "\r\n"); ++line)
            reply.Pause(std::chrono::seconds(5));
        });
    page += "<a href=\"" + server->Url("/") + "\">" + std::to_string(i) + "</a>\n";
  }
  // Written whole, then renamed: the script waits for the name.
  const fs::path partial = dir / "index.html.part";
  std::ofstream(partial) << page;
  fs::rename(partial, dir / "index.html");
  for (;;) pause();
}
