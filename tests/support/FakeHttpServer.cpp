/*
 * Implements the scripted loopback HTTP server with POSIX sockets on one background thread. That
 * thread accepts and serves connections strictly one after another. serve reads one request,
 * records it, takes the next queued reply or the default, and writes it with Connection: close. A
 * pipe lets the destructor wake the thread out of poll, and a condition variable cuts short any
 * reply delay. mutex_ guards the script, the default reply, the recorded requests, the connection
 * count and the stop flag shared with the test thread.
 */
#include "support/FakeHttpServer.h"
#include <QList>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int kIoTimeoutMs = 10000;  // a silent peer is dropped after this
// Headers beyond this end the connection unanswered. The check runs before each read, so the
// buffer can exceed it by up to one 16 KiB chunk.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// Binding port 0 lets the kernel choose a free port, which getsockname reads back. SO_REUSEADDR
// lets a recently closed port be bound again. On failure the socket is closed and an exception
// thrown.
int listenLoopback(quint16* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

// Any status not listed gets the generic phrase "Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

}  // namespace

// Returns the first match in received order, so a repeated header's later values are not seen
// here.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Unscripted requests get a 500 text/plain reply until setDefaultReply changes it. The thread
// starts last, once both descriptors exist, because run uses them at once.
FakeHttpServer::FakeHttpServer() {
    default_.status = 500;
    default_.contentType = "text/plain";
    default_.body = "no scripted reply";
    listenFd_ = listenLoopback(&port_);
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("pipe2() failed");
    }
    thread_ = std::thread([this] { run(); });
}

// Setting stopping_ under the lock and notifying ends any pending reply delay, and the pipe byte
// wakes any poll. Descriptors are closed only after join, so the thread never polls a closed one.
FakeHttpServer::~FakeHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    char c = 'x';
    [[maybe_unused]] auto n = ::write(wakePipe_[1], &c, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

QString FakeHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FakeHttpServer::enqueue(HttpReply reply) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(reply));
}

void FakeHttpServer::setDefaultReply(HttpReply reply) {
    std::lock_guard lock(mutex_);
    default_ = std::move(reply);
}

std::vector<HttpRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int FakeHttpServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

// Queued replies are consumed front first. The default is copied, not consumed, so it answers any
// number of requests.
HttpReply FakeHttpServer::nextReply() {
    std::lock_guard lock(mutex_);
    if (script_.empty()) return default_;
    HttpReply r = std::move(script_.front());
    script_.pop_front();
    return r;
}

// True when the whole delay passed; false as soon as stopping_ is set.
bool FakeHttpServer::waitOrStop(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    return !stopCv_.wait_for(lock, d, [this] { return stopping_; });
}

// Connections are served one at a time, so a delayed reply holds back the next connection. Any
// readiness on the pipe ends the loop, and an interrupted poll is retried.
void FakeHttpServer::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            std::lock_guard lock(mutex_);
            ++connections_;
        }
        serve(fd);
        ::close(fd);
    }
}

void FakeHttpServer::serve(int fd) {
    // Reads more bytes into buf; false on end of stream, time-out, error or stop.
    auto readMore = [&](QByteArray& buf) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, kIoTimeoutMs) <= 0 || fds[1].revents) return false;
        char chunk[16384];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buf.append(chunk, n);
        return true;
    };
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
    auto sendAll = [&](const QByteArray& data) {
        qsizetype off = 0;
        while (off < data.size()) {
            ssize_t n = ::send(fd, data.constData() + off, size_t(data.size() - off), MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += n;
        }
        return true;
    };

    QByteArray buf;
    qsizetype headerEnd;
    while ((headerEnd = buf.indexOf("\r\n\r\n")) < 0) {
        if (buf.size() > kMaxHeaderBytes || !readMore(buf)) return;
    }

    HttpRequest req;
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    // A request line without exactly method, target and version is dropped unrecorded.
    if (start.size() != 3) return;
    req.method = start[0];
    req.path = start[1];
    req.version = start[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with a colon first, are skipped.
        if (colon > 0) req.headers.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }

    bool ok = false;
    // A missing or unparsable Content-Length leaves ok false. No body is read then, and body stays
    // empty even if bytes followed the headers.
    const qsizetype length = req.header("Content-Length").toLongLong(&ok);
    QByteArray body = buf.mid(headerEnd + 4);
    // 100 Continue is sent only while part of the announced body is still missing.
    if (ok && length > body.size() && req.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
        sendAll("HTTP/1.1 100 Continue\r\n\r\n");
    while (ok && body.size() < length)
        if (!readMore(body)) return;
    // Bytes beyond Content-Length are dropped.
    req.body = ok ? body.left(length) : QByteArray();
    {
        std::lock_guard lock(mutex_);
        // Recorded before the reply is chosen, so requests that get no answer still appear in
        // requests().
        requests_.push_back(req);
    }

    const HttpReply reply = nextReply();
    // A stop during the delay ends the connection unanswered.
    if (reply.delay.count() > 0 && !waitOrStop(reply.delay)) return;
    if (reply.closeWithoutAnswer) return;

    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.omitContentLength) out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    if (!sendAll(out)) return;
    // Let the client read everything before the socket closes (avoids a reset).
    ::shutdown(fd, SHUT_WR);
    // Draining stops at 1 MiB, at peer close, at the time-out or on stop.
    QByteArray drain;
    while (drain.size() < (1 << 20) && readMore(drain)) {
    }
}

// Binds a loopback port and closes it at once, so the returned port has no listener.
quint16 unusedLocalPort() {
    quint16 port = 0;
    ::close(listenLoopback(&port));
    return port;
}

}  // namespace testsupport
