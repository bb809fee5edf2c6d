/*
 * Builds the texts a fake SNGPC status query returns. Validated and pending transmissions share
 * one template, an XML fragment after a "STATUS DE TRANSMISSÃO:" line; unknown and unconfirmed
 * hashes are plain sentences, and one variant fills the date fields with text that does not parse
 * as dates.
 */
#include "support/FakeSngpcStatus.h"

namespace testsupport::statussngpc {

namespace {

// Dates are written as day/month/year with two-digit day and month, for example 05/03/2026.
QString d(const QDate& data) {
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString corpo(const QString& hash, const QString& inicio, const QString& fim, const QString& validacao,
              const QString& mensagem) {
    // The start date fills both DATATRANSMISSAO (%2) and INICIOREFERENCIA (%4).
    return QStringLiteral(
               "STATUS DE TRANSMISSÃO:\r\n<transmissaoSNGPC><cabecalho><CODIGOHASH>%1</CODIGOHASH>"
               "<DATATRANSMISSAO>%2</DATATRANSMISSAO><DATAVALIDACAO>%3</DATAVALIDACAO>"
               "<INICIOREFERENCIA>%4</INICIOREFERENCIA><FIMREFERENCIA>%5</FIMREFERENCIA></cabecalho>"
               "<MENSAGEMVALIDACAO>%6</MENSAGEMVALIDACAO></transmissaoSNGPC>")
        .arg(hash, inicio, validacao, inicio, fim, mensagem);
}

}  // namespace

QString validado(const QString& hash, const QDate& inicio, const QDate& fim, const QDate& validacao,
                 const QStringList& erros) {
    // The validation date is preceded by four spaces, and the errors are joined by the literal
    // marker [NOVA_LINHA].
    return corpo(hash, d(inicio), d(fim), QStringLiteral("    ") + d(validacao),
                 erros.join(QStringLiteral("[NOVA_LINHA]")));
}

QString aguardando(const QString& hash, const QDate& inicio, const QDate& fim) {
    // A pending status has empty DATAVALIDACAO and MENSAGEMVALIDACAO elements.
    return corpo(hash, d(inicio), d(fim), QString(), QString());
}

QString hashDesconhecido(const QString& hash) {
    return QStringLiteral("O arquivo de hash %1 não existe na base de dados do SNGPC.").arg(hash);
}

QString naoConfirmado(const QString& hash) {
    return QStringLiteral("O arquivo de hash %1 não está confirmado. Aguarde o processamento.").arg(hash);
}

QString datasIlegiveis(const QString& hash) {
    // Neither date string is a valid dd/MM/yyyy date, so any parser of these fields fails on both.
    return corpo(hash, QStringLiteral("32/13/2026"), QStringLiteral("xx/yy/zzzz"), QString(), QString());
}

}  // namespace testsupport::statussngpc
