#pragma once
// The fake SNGPC SOAP service over HTTPS on 127.0.0.1, presenting a given certificate (one of
// CertificadoTeste or signed by an AutoridadeTeste). It runs on its own thread, answers each
// connection's one POST from a script and records it; a client that refuses the certificate
// ends the handshake and is counted, with no request recorded.

#include "support/CertificadoTeste.h"
#include "support/EscutaTls.h"
#include "support/FakeHttpServer.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace testsupport {

class FakeSngpcHttpsServer : public ServidorTlsLocal {
public:
    explicit FakeSngpcHttpsServer(const CertificadoTeste& certificado);
    ~FakeSngpcHttpsServer() override;

    QString host() const;  // "127.0.0.1:PORT", as SNGPCHost holds it
    QString url() const;   // "https://127.0.0.1:PORT/webservice/sngpc.asmx"

    // Queues a 200 reply whose <OperationResult> holds text; with none left, a 500 answers.
    void replyResult(const QString& operation, const QString& text);

    std::vector<HttpRequest> requests() const;
    int handshakesRefused() const;
    // The client ends its call before this server sees the refusal: waits (10 s at most) until
    // n handshakes were refused and returns the count then.
    int waitHandshakesRefused(int n) const;

private:
    QByteArray responder(const HttpRequest& req) override;
    void recusado() override;

    mutable std::mutex mutex_;
    mutable std::condition_variable refusedCv_;
    std::deque<QByteArray> script_;
    std::vector<HttpRequest> requests_;
    int refused_ = 0;
};

}  // namespace testsupport
