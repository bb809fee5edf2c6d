/*
 * Imitates the SNGPC portal's pages over real HTTP on a loopback port, served from a dedicated
 * thread so the test thread can block while a client talks to it. atender buffers each connection
 * until the headers and the Content-Length body are in. responder then maps the path and the
 * session state to one HTML page, and the reply closes the connection. A matching login, the
 * chosen role and the last posted menu action decide what the later pages show. One mutex guards
 * everything responder writes, and the FakeAnvisaPortal getters take it through ler.
 */
#include "support/FakeAnvisaPortal.h"

#include <QHash>
#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <mutex>

namespace testsupport {

namespace {

// Escapes <, >, & and double quotes in text taken from ContaPortal before it goes into the markup.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Wraps a body in a full UTF-8 page. A non-empty aoCarregar becomes the body's onload script,
// inserted as given.
QString pagina(const QString& corpo, const QString& aoCarregar = {}) {
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>SNGPC</title></head>\n<body") +
           (aoCarregar.isEmpty() ? QString() : QStringLiteral(" onload=\"") + aoCarregar + QStringLiteral("\"")) +
           QStringLiteral(">\n") + corpo + QStringLiteral("\n</body>\n</html>\n");
}

// Top-level page with a 220-pixel LEFT frame and a RIGHT frame taking the rest of the width.
QString frameset(const QString& esquerda, const QString& direita) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>SNGPC</title></head>\n"
               "<frameset cols=\"220,*\">\n<frame name=\"LEFT\" src=\"%1\">\n<frame name=\"RIGHT\" "
               "src=\"%2\">\n</frameset>\n</html>\n")
        .arg(esquerda, direita);
}

// One option per entry, in vector order. An empty vector gives a select with no options.
QString opcoesHtml(const std::vector<OpcaoFake>& opcoes) {
    QString r;
    for (const OpcaoFake& o : opcoes)
        r += QStringLiteral("<option value=\"%1\">%2</option>\n").arg(esc(o.valor), esc(o.texto));
    return r;
}

// Puts the portal's notice inside form frmEmpresa, in the #Table3 fieldset, where the company
// select would otherwise be.
QString mensagemEmpresa(const QString& mensagem) {
    return QStringLiteral(
               "<form name=\"frmEmpresa\" method=\"post\" action=\"sngpc_frmEmpresa.asp\">\n"
               "<table id=\"Table3\"><tr><td><fieldset><legend>Aviso</legend>\n%1\n</fieldset></td></tr>"
               "</table>\n</form>")
        .arg(esc(mensagem));
}

// Day and month zero-padded and a four-digit year, separated by slashes.
QString data(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

// Server side of the fake: its sockets live on thread_, while tests read the recorded state from
// their own thread.
class FakeAnvisaPortal::Servidor {
public:
    // The lambda runs on thread_ and the blocking call waits for it, so porta_ is set before the
    // constructor returns. Creating the QTcpServer inside that thread ties it and its sockets to
    // that thread's event loop. Port 0 lets the system pick a free port.
    explicit Servidor(ContaPortal conta) : conta_(std::move(conta)) {
        thread_.start();
        contexto_ = new QObject;
        contexto_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            contexto_,
            [this] {
                auto* tcp = new QTcpServer(contexto_);
                tcp->listen(QHostAddress::LocalHost, 0);
                porta_ = tcp->serverPort();
                // Drains every pending connection on each signal, since one newConnection can
                // stand for several.
                QObject::connect(tcp, &QTcpServer::newConnection, contexto_, [this, tcp] {
                    while (QTcpSocket* s = tcp->nextPendingConnection()) atender(s);
                });
            },
            Qt::BlockingQueuedConnection);
    }
    // contexto_, and the QTcpServer under it, must be deleted on thread_ before its loop stops. If
    // the thread quit first, the blocking queued call would never run and would wait forever.
    ~Servidor() {
        QMetaObject::invokeMethod(
            contexto_, [this] { delete contexto_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    quint16 porta() const { return porta_; }

    // Runs f under mutex_ and returns its result by value, so callers get a copy taken while no
    // request is being handled.
    template <typename F>
    auto ler(F f) const {
        std::lock_guard<std::mutex> g(mutex_);
        return f();
    }

    // Written by responder under mutex_; read them only through ler.
    QStringList pedidos_;
    QString email_, senha_, empresa_, perfil_;
    QStringList acoes_;

private:
    // Each socket gets its own buffer, held by the readyRead lambda so it outlives this call.
    // Bytes pile up until the blank line ending the headers and then the whole body announced by
    // Content-Length (0 when absent) are in. For example, headers ending at offset 100 with
    // Content-Length 20 need 124 bytes.
    void atender(QTcpSocket* s) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            buffer->append(s->readAll());
            const qsizetype fimCabecalho = buffer->indexOf("\r\n\r\n");
            if (fimCabecalho < 0) return;
            const QList<QByteArray> linhas = buffer->left(fimCabecalho).split('\n');
            qsizetype tamanho = 0;
            for (const QByteArray& l : linhas) {
                const QByteArray t = l.trimmed();
                // "content-length:" is 15 characters, so mid(15) keeps just the value. The name is
                // matched case-insensitively.
                if (t.toLower().startsWith("content-length:")) tamanho = t.mid(15).trimmed().toLongLong();
            }
            if (buffer->size() < fimCabecalho + 4 + tamanho) return;
            const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
            const QByteArray corpo = buffer->mid(fimCabecalho + 4, tamanho);
            // Cleared so that a later readyRead on this socket starts a new request.
            buffer->clear();
            const QByteArray resposta = responder(inicio.value(0), inicio.value(1), corpo);
            s->write(resposta);
            // Disconnects only once the last queued byte is written, and frees the socket after
            // the peer is gone, matching the Connection: close header.
            QObject::connect(s, &QTcpSocket::bytesWritten, s, [s] {
                if (s->bytesToWrite() == 0) s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        });
    }

    // QUrlQuery does not turn '+' into a space as form encoding does, so that is done first. A
    // literal plus arrives as %2B, survives this step and is decoded later by FullyDecoded.
    static QUrlQuery formulario(const QByteArray& corpo) {
        QByteArray c = corpo;
        c.replace('+', ' ');
        return QUrlQuery(QString::fromUtf8(c));
    }

    // Builds one complete HTTP reply from the path and the session state, holding mutex_
    // throughout so the getters never see half an update. A path whose condition fails, such as a
    // GET to autentica.asp or a loading page before login, falls through to 404. The content pages
    // instead answer 200 with the session-expired page.
    QByteArray responder(const QByteArray& metodo, const QByteArray& alvo, const QByteArray& corpo) {
        const QUrl url(QString::fromUtf8(alvo));
        const QString caminho = url.path();
        const QUrlQuery consulta(url);
        QString html;
        int status = 200;
        std::lock_guard<std::mutex> g(mutex_);
        // Logged before routing, so requests answered with 404 appear in pedidos() too.
        pedidos_ << QString::fromLatin1(metodo) + QLatin1Char(' ') + QString::fromUtf8(alvo);
        const bool post = metodo == "POST";
        // The content pages need both a matching login and a non-empty chosen role.
        const bool dentro = logado_ && !perfil_.isEmpty();
        const QString expirada = pagina(QStringLiteral("<p>Sessão expirada. Faça o login novamente.</p>"));

        if (caminho == QLatin1String("/") || caminho == QLatin1String("/default.asp")) {
            html = frameset(QStringLiteral("login.asp"), QStringLiteral("inicio.asp"));
        } else if (caminho == QLatin1String("/login.asp")) {
            html = pagina(QStringLiteral(
                "<form name=\"frmLogin\" method=\"post\" action=\"autentica.asp\" target=\"_top\">\n"
                "<p>E-mail: <input type=\"text\" id=\"Text1\" name=\"EMAIL\"></p>\n"
                "<p>Senha: <input type=\"password\" id=\"Password1\" name=\"SENHA\" maxlength=\"8\"></p>\n"
                "<input type=\"submit\" id=\"btnEntrar\" value=\"Entrar\">\n</form>"));
        } else if (caminho == QLatin1String("/inicio.asp")) {
            html = pagina(QStringLiteral("<h1>Sistema Nacional de Gerenciamento de Produtos Controlados</h1>"));
        } else if (caminho == QLatin1String("/autentica.asp") && post) {
            const QUrlQuery f = formulario(corpo);
            email_ = f.queryItemValue(QStringLiteral("EMAIL"), QUrl::FullyDecoded);
            senha_ = f.queryItemValue(QStringLiteral("SENHA"), QUrl::FullyDecoded);
            // A wrong login also clears an earlier success. email_ and senha_ keep what was posted
            // either way.
            logado_ = email_ == conta_.email && senha_ == conta_.senha;
            html = logado_ ? frameset(QStringLiteral("menu.asp"), QStringLiteral("sngpc_carregando.asp?etapa=1"))
                           : frameset(QStringLiteral("login.asp"), QStringLiteral("inicio.asp"));
        } else if (caminho == QLatin1String("/sngpc_carregando.asp") && logado_) {
            // Six loading pages, each replacing itself once loaded, before the company choice.
            const int etapa = consulta.queryItemValue(QStringLiteral("etapa")).toInt();
            // etapa is read from the query, with a missing or non-numeric value reading as 0.
            // etapa=1 leads to 2, and etapa=6 or higher leads to the company page.
            const QString proxima = etapa >= 6 ? QStringLiteral("sngpc_frmEmpresa.asp")
                                               : QStringLiteral("sngpc_carregando.asp?etapa=%1").arg(etapa + 1);
            html =
                pagina(QStringLiteral("<p>Carregando...</p>"), QStringLiteral("location.replace('%1')").arg(proxima));
        } else if (caminho == QLatin1String("/sngpc_frmEmpresa.asp") && logado_) {
            // A POST here is the company choice. It is recorded and answered with the role form
            // even when mensagemEmpresa is set.
            if (post) {
                empresa_ = formulario(corpo).queryItemValue(QStringLiteral("IDPESSOAREPRESENTADA"), QUrl::FullyDecoded);
                html =
                    pagina(QStringLiteral("<form name=\"frmPerfil\" method=\"post\" action=\"sngpc_frmPerfil.asp\">\n"
                                          "<select name=\"CBOTIPOS\">\n%1</select>\n"
                                          "<input type=\"button\" id=\"btnContinuar\" value=\"Continuar\" "
                                          "onclick=\"document.frmPerfil.submit()\">\n</form>")
                               .arg(opcoesHtml(conta_.perfis)));
            } else if (!conta_.mensagemEmpresa.isEmpty()) {
                html = pagina(mensagemEmpresa(conta_.mensagemEmpresa));
            } else {
                html =
                    pagina(QStringLiteral("<form name=\"frmEmpresa\" method=\"post\" action=\"sngpc_frmEmpresa.asp\">\n"
                                          "<select name=\"IDPESSOAREPRESENTADA\">\n%1</select>\n"
                                          "<input type=\"button\" id=\"btnContinuar\" value=\"Continuar\" "
                                          "onclick=\"document.frmEmpresa.submit()\">\n</form>")
                               .arg(opcoesHtml(conta_.empresas)));
            }
        } else if (caminho == QLatin1String("/sngpc_frmPerfil.asp") && post && logado_) {
            // Reached only by POST. The role is recorded even when the follow-up message replaces
            // the welcome page, so dentro turns true once it is not empty.
            perfil_ = formulario(corpo).queryItemValue(QStringLiteral("CBOTIPOS"), QUrl::FullyDecoded);
            html = !conta_.mensagemAposPerfil.isEmpty()
                       ? pagina(mensagemEmpresa(conta_.mensagemAposPerfil))
                       : pagina(QStringLiteral("<h2>Bem-vindo ao SNGPC</h2>\n<p>Escolha uma opção no menu.</p>"));
        } else if (caminho == QLatin1String("/menu.asp") && logado_) {
            // acao_ keeps only the last posted tpAcao, which is what the content pages check,
            // while acoes_ keeps every one. A GET changes neither.
            if (post) {
                acao_ = formulario(corpo).queryItemValue(QStringLiteral("tpAcao"), QUrl::FullyDecoded);
                acoes_ << acao_;
            }
            html =
                pagina(QStringLiteral("<form name=\"frm\" method=\"post\" action=\"menu.asp\">\n"
                                      "<input type=\"hidden\" name=\"tpAcao\" value=\"\">\n</form>\n"
                                      "<ul><li>Recibos</li><li>Inventário</li></ul>"));
        } else if (caminho == QLatin1String("/sngpc_frmRecibo.asp")) {
            // Receipts are listed only when the last menu action was "5" and the query value
            // equals conta_.cnpj exactly. Otherwise the expired-session page is shown.
            if (!dentro || acao_ != QLatin1String("5") ||
                consulta.queryItemValue(QStringLiteral("ID_EMPRESA_REPRESENTADA")) != conta_.cnpj) {
                html = expirada;
            } else {
                QString linhas =
                    QStringLiteral("<tr><th>Data/Hora do envio</th><th>Validação concluída</th><th>Aceito</th></tr>\n");
                for (const ArquivoFake& a : conta_.arquivos)
                    linhas += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                                  .arg(esc(a.enviadoEm), a.validado ? QStringLiteral("SIM") : QStringLiteral("NÃO"),
                                       a.aceito ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
                html = pagina(QStringLiteral("<h2>Recibos de arquivos enviados</h2>\n<table>\n%1</table>").arg(linhas));
            }
        } else if (caminho == QLatin1String("/sngpc_frmVisualizaInventario.asp")) {
            // The view page requires that no menu action is pending, that is, none was posted or
            // the last one posted was empty.
            if (!dentro || !acao_.isEmpty()) {
                html = expirada;
            } else {
                QString c = QStringLiteral("<h2>Inventário</h2>\n");
                // An invalid date leaves its whole line out.
                if (conta_.confirmacao.isValid())
                    c += QStringLiteral("<p>Data de confirmação do inventário: %1</p>\n").arg(data(conta_.confirmacao));
                if (conta_.ultimoPeriodo.isValid())
                    c += QStringLiteral("<p>Data final do último período informado: %1</p>\n")
                             .arg(data(conta_.ultimoPeriodo));
                c += QStringLiteral("<table>\n");
                // The six onclick arguments are name, laboratory, presentation, registration, form
                // and class. The name is also the link text.
                auto medicamento = [&c](const MedicamentoFake& m) {
                    c += QStringLiteral(
                             "<tr><td><a href=\"#\" onclick=\"abrePopUpMedicamento('%1','%2','%3','%4','%5','%6');"
                             "return false;\">%1</a></td></tr>\n")
                             .arg(esc(m.nome), esc(m.laboratorio), esc(m.apresentacao), m.registro, esc(m.forma),
                                  esc(m.classe));
                };
                for (const MedicamentoFake& m : conta_.medicamentos) medicamento(m);
                // These rows follow the inventory medicines and appear on this page only.
                for (const MedicamentoFake& m : conta_.medicamentosVisualizacao) medicamento(m);
                // Supply links pass the fixed words INSUMO and LISTA as the second and third
                // arguments, followed by the dcb and the class.
                for (const InsumoFake& i : conta_.insumos)
                    c += QStringLiteral(
                             "<tr><td><a href=\"#\" onclick=\"abrePopUpInsumo('%1','INSUMO','LISTA','%2','%3');"
                             "return false;\">%1</a></td></tr>\n")
                             .arg(esc(i.nome), i.dcb, esc(i.classe));
                c += QStringLiteral("</table>");
                html = pagina(c);
            }
        } else if (caminho == QLatin1String("/sngpc_frmFinalizaInventario.asp")) {
            if (!dentro) {
                html = expirada;
            } else {
                // Only todas=1 exactly shows every row; btnTodas loads that URL.
                const bool todas = consulta.queryItemValue(QStringLiteral("todas")) == QLatin1String("1");
                QString c = QStringLiteral(
                    "<h2>Inventário</h2>\n<input type=\"button\" id=\"btnTodas\" value=\"Exibir todos\" "
                    "onclick=\"location.href='sngpc_frmFinalizaInventario.asp?todas=1'\">\n<table>\n"
                    "<tr><th>Produto</th><th>Laboratório</th><th>Apresentação</th><th>Lote</th><th>Quantidade</th>"
                    "</tr>\n");
                // One counter spans medicines and supplies, so itensSemTodas caps the total. With
                // itensSemTodas 1, two medicines and one supply, only the first medicine shows.
                // The second medicine sees 1 >= 1 and breaks, and the supply loop then stops at
                // once too.
                int exibidos = 0;
                for (const MedicamentoFake& m : conta_.medicamentos) {
                    if (!todas && exibidos++ >= conta_.itensSemTodas) break;
                    // %4, the registration, appears only in the onclick call. The visible cells
                    // are name, laboratory, presentation, lot and quantity.
                    c += QStringLiteral(
                             "<tr>\n<td><a href=\"#\" onclick=\"javascript:void(0);abrePopUpMedicamento('%1','%2','%3',"
                             "'%4','%5');\">%1</a></td>\n<td>%2</td>\n<td>%3</td>\n<td>%5</td>\n"
                             "<td align=\"right\">%6</td>\n</tr>\n")
                             .arg(esc(m.nome), esc(m.laboratorio), esc(m.apresentacao), m.registro, esc(m.lote),
                                  esc(m.quantidade));
                }
                for (const InsumoFake& i : conta_.insumos) {
                    if (!todas && exibidos++ >= conta_.itensSemTodas) break;
                    // Supply links pass only the dcb. The dcb fills the second cell and the name
                    // the third.
                    c += QStringLiteral(
                             "<tr>\n<td><a href=\"#\" onclick=\"javascript:void(0);abrePopUpInsumo('%1');\">Ver</a>"
                             "</td>\n<td><span class=\"help\">%1</span></td>\n<td>%2</td>\n<td>%3</td>\n"
                             "<td align=\"right\">%4</td>\n</tr>\n")
                             .arg(i.dcb, esc(i.nome), esc(i.lote), esc(i.quantidade));
                }
                html = pagina(c + QStringLiteral("</table>"));
            }
        } else {
            // Also reached by known paths whose method or session condition does not hold.
            status = 404;
            html = pagina(QStringLiteral("<p>Página não encontrada</p>"));
        }

        // Content-Length counts the UTF-8 bytes rather than QString characters, since accented
        // text takes more than one byte.
        const QByteArray b = html.toUtf8();
        QByteArray r = status == 200 ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n");
        r += "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n";
        r += "Content-Length: " + QByteArray::number(b.size()) + "\r\n\r\n" + b;
        return r;
    }

    ContaPortal conta_;
    QThread thread_;
    // Created on the constructing thread and then moved, so it has to be deleted on thread_.
    QObject* contexto_ = nullptr;
    // Set once on thread_ during construction and only read afterwards.
    quint16 porta_ = 0;
    mutable std::mutex mutex_;
    // Session state touched only by responder under mutex_. logado_ holds after a matching login,
    // and acao_ is the last posted tpAcao.
    bool logado_ = false;
    QString acao_;
};

// Construction blocks until the server listens, so baseUrl() works right away.
FakeAnvisaPortal::FakeAnvisaPortal(ContaPortal conta) : servidor_(std::make_unique<Servidor>(std::move(conta))) {}

FakeAnvisaPortal::~FakeAnvisaPortal() = default;

// This base URL ends with a slash, so page names can be appended directly.
QString FakeAnvisaPortal::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(servidor_->porta());
}

// Each getter returns a copy taken under mutex_, so it can be called while requests are still
// arriving.
QStringList FakeAnvisaPortal::pedidos() const {
    return servidor_->ler([this] { return servidor_->pedidos_; });
}
QString FakeAnvisaPortal::emailRecebido() const {
    return servidor_->ler([this] { return servidor_->email_; });
}
QString FakeAnvisaPortal::senhaRecebida() const {
    return servidor_->ler([this] { return servidor_->senha_; });
}
QString FakeAnvisaPortal::empresaEscolhida() const {
    return servidor_->ler([this] { return servidor_->empresa_; });
}
QString FakeAnvisaPortal::perfilEscolhido() const {
    return servidor_->ler([this] { return servidor_->perfil_; });
}
QStringList FakeAnvisaPortal::acoesMenu() const {
    return servidor_->ler([this] { return servidor_->acoes_; });
}

}  // namespace testsupport
