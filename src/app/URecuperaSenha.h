#pragma once
// Password recovery by e-mail: the maker's customer database, the connectivity test and the mail.

#include <QString>
#include <QStringList>

namespace data {
class Configuracao;
}

namespace app {

struct ContaSmtp {
    QString servidor;
    int porta = 587;
    QString usuario;
    QString senha;
    QString remetente;
    QString certificados;       // trusted certificates (PEM file); empty: the system's
    bool tlsImplicito = false;  // TLS from the first byte (port 465) instead of STARTTLS
};
ContaSmtp contaSmtp(const data::Configuracao& cfg);

struct Email {
    QString para;
    QString assunto;
    QStringList linhas;  // body, one line each
};

// SMTP with authentication, only over TLS with the server's certificate verified: STARTTLS, or
// implicit TLS on port 465. A server without TLS gets nothing, not even the user name. Throws
// std::runtime_error with the error text (never the password) when nothing was sent.
void EnviarEmail(const ContaSmtp& conta, const Email& email);

// The message as sent (headers and Base64 body), for one moment in time; public for tests.
QByteArray MontarMensagem(const ContaSmtp& conta, const Email& email);

// True when `url` answers over HTTP within the time limit.
bool InternetDisponivel(const QString& url, int limiteMs = 10000);

// The recovery address for the pharmacy's CNPJ (PADRAO.CGC as stored) in the maker's customer
// database; empty when none. Raises fb::Error when the database cannot be reached.
QString BuscarEmailRecuperacao(const data::Configuracao& cfg, const QString& cnpj);

// The recovery e-mail for one user and the new password.
Email EmailNovaSenha(const QString& para, const QString& nomeUsuario, const QString& novaSenha);

}  // namespace app
