#pragma once

// A tiny real HTTP/1.1 server on 127.0.0.1 for tests. It runs on its own thread with
// plain sockets, so it answers while the test thread blocks in a client call. Each
// connection carries one request, answered from a script and then closed.

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray version;
    std::vector<std::pair<QByteArray, QByteArray>> headers;  // in order received
    QByteArray body;

    // Value of the first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

struct HttpReply {
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
    // Send no Content-Length: the body ends when the connection closes.
    bool omitContentLength = false;
    // Close the connection after reading the request, without any answer.
    bool closeWithoutAnswer = false;
    // Wait this long before answering (cut short when the server stops).
    std::chrono::milliseconds delay{0};
};

class FakeHttpServer {
public:
    FakeHttpServer();  // listens on 127.0.0.1 with a free port
    virtual ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    quint16 port() const { return port_; }
    QString baseUrl() const;  // "http://127.0.0.1:PORT"

    // Replies are used in the order queued; with none left, the default reply answers.
    void enqueue(HttpReply reply);
    void setDefaultReply(HttpReply reply);

    std::vector<HttpRequest> requests() const;
    int connectionCount() const;

private:
    void run();
    void serve(int fd);
    HttpReply nextReply();
    bool waitOrStop(std::chrono::milliseconds d);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::deque<HttpReply> script_;
    HttpReply default_;
    std::vector<HttpRequest> requests_;
    int connections_ = 0;
};

// A port on 127.0.0.1 with nothing listening (bound, then released).
quint16 unusedLocalPort();

}  // namespace testsupport
