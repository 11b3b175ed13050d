// The display: serves the page that draws the UI framework's scene in a browser and turns the page's
// input back into framework input. Only loopback, and only for whoever holds the address's token.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace glossa::ui {

// Two HTTP listeners on 127.0.0.1:
// - the UI listener serves the page (GET /, /app.js, /controls.js, /style.css, /res/NAME) and the
//   page's WebSocket (GET /ws): one per page, carrying the program's messages out and the page's
//   input events (ui/web/display_input.h) in, one per message. Out go JSON objects by "type":
//   "scene" (the whole scene, first), "patch" (what changed since; see ui/scene.h), "focus" (take
//   the focus), "open" ({"url"}: open a new tab), "refused" ({"error"}: an input event that was not
//   taken) and "bye" ({"reason": "exit"|"replaced"}) before the connection closes. At most four
//   pages are open; a new one replaces the oldest. POST /input takes one event too, for tools.
// - the content listener is the separate origin for the untrusted documents of browser controls
//   (UiBrowser), shown in frames of the page: GET /c/CTOKEN/doc/KEY/VERSION serves an HTML text and
//   GET /c/CTOKEN/files/PATH a file of the content root (HTML, CSS, images, audio; no hidden names,
//   no "..", nothing whose real path leaves the root). Every HTML answer starts with a script of ours
//   that reports link activations and pointer input to the page and cancels the navigation; the
//   response's Content-Security-Policy admits that script alone (by nonce), the listener's own
//   images, styles and media, no forms, and framing only by the UI listener's origin.
// Every request must carry its listener's token (query parameter "token" or header "X-Glossa-Token";
// on the content listener also the path prefix "/c/CTOKEN/") and a Host header naming that listener
// ("127.0.0.1:PORT" or "localhost:PORT"); a POST carrying an Origin header must come from that same
// origin, and a WebSocket must carry one. Anything else gets 403. The two listeners have different
// tokens, so a document, which can read its own address, never learns the UI token.
//
// The page sends {"type": "link", "key", "href"} for a link in a frame (see DeliverLink). While
// started, the server is the external browser (SetExternalUrlOpener): http(s) addresses reach the
// newest page as an "open" message, which opens a new tab; others are dropped.
//
// Bounds, against whoever can connect without the token: a request's line and header fields take at
// most 8 KiB and its body 64 KiB, counted as they arrive (chunked or not); bodies with a
// Content-Encoding are refused; the whole request must arrive within Options::request_deadline;
// each listener keeps at most 128 connections besides the pages, dropping the oldest idle one for a
// new one. Connections are close-on-exec.
//
// Threads: Start and Stop belong to the UI thread (they install and remove Loop().on_idle). Both
// listeners and every connection run on one io thread, without blocking, and reach the framework
// only through Loop().PostTask. BringToFront and the accessors may be called from any thread.
class DisplayServer {
 public:
  struct Options {
    int port = 0;          // 0: any free port
    std::string web_root;  // folder with index.html, app.js, style.css and res/
    // Folder of the files that documents may use; empty: ProgramFolder() at each request.
    std::string content_root;
    // How long a connection may take to send one request, head and body (also the idle time of a
    // kept-alive connection).
    std::chrono::milliseconds request_deadline{5000};
  };

  DisplayServer();
  ~DisplayServer();  // Stop()
  DisplayServer(const DisplayServer&) = delete;
  DisplayServer& operator=(const DisplayServer&) = delete;

  // Binds both listeners and starts serving. While started, the server owns Loop().on_idle (it calls
  // the handler that was installed before it, then publishes the scene when SceneVersion() moved).
  // The first scene is published by a task posted here, so a page that connects before the loop is
  // ever idle still gets one. SIGPIPE is ignored from here on, since a browser may drop a stream at
  // any moment. Returns false with a reason in *error (and nothing left running) when a listener
  // cannot be bound or the server is already started.
  bool Start(const Options& options, std::string* error);

  // "http://127.0.0.1:PORT/?token=TOKEN"; empty when not started.
  std::string Address() const;
  int port() const;
  int content_port() const;
  const std::string& token() const;          // 32 hex digits (128 random bits), fixed at construction
  const std::string& content_token() const;  // the content listener's, likewise

  // Asks every open page to take the focus (for a second start of the program).
  void BringToFront();

  // Tells the open pages that the program ends ("bye" with "exit"), closes every connection, stops
  // both listeners and gives Loop().on_idle back. Waits at most about a second for the pages to take
  // their goodbye, whatever the connections do. Idempotent.
  void Stop();

  struct Impl;  // shared with the listener threads and posted tasks, which may outlive a call

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace glossa::ui
