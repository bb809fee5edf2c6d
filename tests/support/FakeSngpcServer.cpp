/*
 * Builds and reads SOAP 1.1 envelopes for the fake SNGPC service. envelope() wraps a body fragment
 * in the standard Envelope and Body; resultEnvelope and faultEnvelope fill it with an operation
 * result or a fault, and replyResult and replyFault queue those as HTTP replies. parseSoapCall
 * reads a request body back with a strict walk and stops at the first unexpected element,
 * reporting it in SoapCall::error.
 */
#include "support/FakeSngpcServer.h"

#include <QXmlStreamReader>

namespace testsupport {

namespace {

// bodyContent is inserted as UTF-8 exactly as given, so callers must escape it beforehand.
QByteArray envelope(const QString& bodyContent) {
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
               " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
               " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>") +
           bodyContent.toUtf8() + QByteArrayLiteral("</soap:Body></soap:Envelope>");
}

}  // namespace

// Returns an empty string both when no parameter has that name and when its text is empty.
QString SoapCall::value(const QString& name) const {
    for (const auto& p : params)
        if (p.name == name) return p.text;
    return {};
}

SoapCall parseSoapCall(const QByteArray& body) {
    SoapCall call;
    QXmlStreamReader r(body);
    // fail hands back whatever was parsed so far, with error set.
    auto fail = [&](const QString& why) {
        call.error = why;
        return call;
    };
    if (!r.readNextStartElement()) return fail(QStringLiteral("no root element"));
    if (r.namespaceUri() != QLatin1String(kSoapEnvelopeNs) || r.name() != QLatin1String("Envelope"))
        return fail(QStringLiteral("root is not soap:Envelope"));
    bool sawBody = false;
    while (r.readNextStartElement()) {
        if (r.namespaceUri() != QLatin1String(kSoapEnvelopeNs))
            return fail(QStringLiteral("foreign element in Envelope"));
        // A Header element is skipped whole.
        if (r.name() == QLatin1String("Header")) {
            r.skipCurrentElement();
            continue;
        }
        // Any Envelope child other than one Body, including a second Body, is an error.
        if (r.name() != QLatin1String("Body") || sawBody)
            return fail(QStringLiteral("unexpected element in Envelope"));
        sawBody = true;
        if (!r.readNextStartElement()) return fail(QStringLiteral("empty Body"));
        call.operationNs = r.namespaceUri().toString();
        call.operation = r.name().toString();
        while (r.readNextStartElement()) {
            // Each child of the operation element becomes one Param, keeping its namespace and
            // name.
            SoapCall::Param p{r.namespaceUri().toString(), r.name().toString(), {}};
            // A nested element inside a parameter puts the reader into an error state, and the
            // hasError check below reports it.
            p.text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            call.params.push_back(std::move(p));
        }
        // The parameter loop stops at the operation's end tag, so another start element here means
        // a second element in Body.
        if (r.readNextStartElement()) return fail(QStringLiteral("more than one element in Body"));
    }
    // Reader errors, such as malformed XML, take priority over the missing-Body check.
    if (r.hasError()) return fail(r.errorString());
    if (!sawBody) return fail(QStringLiteral("no Body"));
    return call;
}

QByteArray FakeSngpcServer::resultEnvelope(const QString& operation, const QString& text) {
    return envelope(
        QStringLiteral("<%1Response xmlns=\"http://tempuri.org/\"><%1Result>%2</%1Result></%1Response>")
            .arg(operation, text.toHtmlEscaped()));
}

QByteArray FakeSngpcServer::faultEnvelope(const QString& faultcode, const QString& faultstring) {
    return envelope(QStringLiteral("<soap:Fault><faultcode>%1</faultcode><faultstring>%2</faultstring>"
                                   "<detail /></soap:Fault>")
                        .arg(faultcode.toHtmlEscaped(), faultstring.toHtmlEscaped()));
}

void FakeSngpcServer::replyResult(const QString& operation, const QString& text) {
    HttpReply r;
    // The status is left at HttpReply's default; only the fault reply sets 500.
    r.body = resultEnvelope(operation, text);
    enqueue(std::move(r));
}

void FakeSngpcServer::replyFault(const QString& faultcode, const QString& faultstring) {
    HttpReply r;
    r.status = 500;
    r.body = faultEnvelope(faultcode, faultstring);
    enqueue(std::move(r));
}

}  // namespace testsupport
