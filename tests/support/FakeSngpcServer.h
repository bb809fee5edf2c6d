#pragma once

// A fake of ANVISA's SNGPC SOAP service: a real HTTP server on 127.0.0.1 that records
// each request and answers SOAP replies from a script.

#include <QString>
#include <vector>

#include "support/FakeHttpServer.h"

namespace testsupport {

inline constexpr char kSoapEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kSngpcNs[] = "http://tempuri.org/";

// One SOAP 1.1 request as read back from the wire (with Qt's reader, not libxml2).
struct SoapCall {
    struct Param {
        QString ns;
        QString name;
        QString text;
    };
    QString error;  // empty when the envelope was well formed and as expected
    QString operationNs;
    QString operation;
    std::vector<Param> params;  // the operation's child elements, in document order

    QString value(const QString& name) const;  // text of the first parameter of that name
};
SoapCall parseSoapCall(const QByteArray& body);

class FakeSngpcServer : public FakeHttpServer {
public:
    QString url() const { return baseUrl() + QStringLiteral("/webservice/sngpc.asmx"); }

    // Queues a 200 reply whose <OperationResult> holds text (XML-escaped here).
    void replyResult(const QString& operation, const QString& text);
    // Queues a 500 reply holding a SOAP fault.
    void replyFault(const QString& faultcode, const QString& faultstring);

    static QByteArray resultEnvelope(const QString& operation, const QString& text);
    static QByteArray faultEnvelope(const QString& faultcode, const QString& faultstring);
};

}  // namespace testsupport
