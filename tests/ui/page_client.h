// A page of the display for tests: its WebSocket on a thread of its own, the messages it got, and
// the scene they build.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/scene_model.h"

namespace glossa::ui::testing {

class PageClient {
 public:
  // Connects and makes the handshake with the page's own Origin (or `origin`, when given; "-" for
  // none). ok() tells whether the server took it; status() is the handshake's HTTP status. A
  // `paused` page reads nothing until Resume().
  PageClient(int port, const std::string& token, std::string origin = {}, bool paused = false) {
    namespace asio = boost::asio;
    namespace websocket = boost::beast::websocket;
    const std::string host = "127.0.0.1:" + std::to_string(port);
    if (origin.empty()) origin = "http://" + host;
    boost::beast::error_code ec;
    ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    if (ec) return;
    ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& req) {
      if (origin != "-") req.set(boost::beast::http::field::origin, origin);
    }));
    websocket::response_type response;
    ws_.handshake(response, host, "/ws?token=" + token, ec);
    status_ = static_cast<int>(response.result_int());
    if (ec) return;
    ok_ = true;
    if (!paused) Read();
    thread_ = std::thread([this] { io_.run(); });
  }

  ~PageClient() {
    boost::asio::post(io_, [this] {
      boost::beast::error_code ec;
      ws_.next_layer().close(ec);
    });
    work_.reset();
    if (thread_.joinable()) thread_.join();
  }

  bool ok() const { return ok_; }

  void Resume() {
    boost::asio::post(io_, [this] { Read(); });
  }
  int status() const { return status_; }

  // Sends one text (or binary) message.
  void Send(std::string text, bool binary = false) {
    boost::asio::post(io_, [this, text = std::move(text), binary]() mutable {
      outbox_.push_back({std::move(text), binary});
      if (outbox_.size() == 1) Write();
    });
  }

  std::vector<nlohmann::json> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  bool Has(const std::string& type) {
    for (const auto& m : Messages()) {
      if (m.value("type", "") == type) return true;
    }
    return false;
  }
  nlohmann::json Scene() {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_.Nested();
  }
  size_t bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }
  // The connection ended (the server closed it, or it broke).
  bool Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  bool CleanClose() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clean_close_;
  }

 private:
  void Read() {
    ws_.async_read(buffer_, [this](boost::beast::error_code ec, size_t) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ec) {
        ended_ = true;
        clean_close_ = ec == boost::beast::websocket::error::closed;
        return;
      }
      const std::string text = boost::beast::buffers_to_string(buffer_.data());
      buffer_.consume(buffer_.size());
      bytes_ += text.size();
      const auto message = nlohmann::json::parse(text, nullptr, false);
      messages_.push_back(message);
      model_.Apply(message);
      Read();
    });
  }

  void Write() {
    ws_.binary(outbox_.front().second);
    ws_.async_write(boost::asio::buffer(outbox_.front().first), [this](boost::beast::error_code ec, size_t) {
      outbox_.pop_front();
      if (!ec && !outbox_.empty()) Write();
    });
  }

  boost::asio::io_context io_;
  // Keeps the thread running while a paused page has nothing pending.
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{io_.get_executor()};
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_{io_};
  boost::beast::flat_buffer buffer_;
  std::deque<std::pair<std::string, bool>> outbox_;
  std::thread thread_;
  bool ok_ = false;
  int status_ = 0;
  std::mutex mutex_;
  std::vector<nlohmann::json> messages_;
  SceneModel model_;
  size_t bytes_ = 0;
  bool ended_ = false;
  bool clean_close_ = false;
};

}  // namespace glossa::ui::testing
