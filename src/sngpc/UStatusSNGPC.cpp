/*
 * Turns the SNGPC status service's reply into readable lines and judges them.
 * ConsultaStatusTransmissao asks the service and reformats the reply with ReformatarStatus.
 * AvaliarStatus reads dates and error lines from that text to pick a colour, a sentence and the
 * status letter. InterpretaStatus adds the newest VALIDACAOANVISA row to the same judgement and
 * writes the letter and period back. TextoStatusValidacao builds the status window's text from a
 * raw reply.
 */
#include "sngpc/UStatusSNGPC.h"

#include "common/Texto.h"
#include "data/UDatacliente.h"

#include <QStringList>

namespace sngpc {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Pairs are applied in array order, each over the whole text. The reply's own CR LF breaks go
// first, so only the tags set the final lines. For example "<CODIGOHASH>x</CODIGOHASH>" becomes CR
// LF "Codigo Hash: x" CR LF. The closing transmission tag opens the "Data da Validação: " line, so
// the validation date follows it.
QString substituicoes(QString t) {
    const std::pair<QString, QString> tabela[] = {
        {kCRLF, QString()},
        {QStringLiteral("STATUS DE TRANSMISSÃO:"), QStringLiteral("STATUS DE TRANSMISSÃO:") + kCRLF},
        {QStringLiteral("<transmissaoSNGPC>"), QString()},
        {QStringLiteral("</transmissaoSNGPC>"), QString()},
        {QStringLiteral("<cabecalho>"), QString()},
        {QStringLiteral("</cabecalho>"), QString()},
        {QStringLiteral("<CODIGOHASH>"), kCRLF + QStringLiteral("Codigo Hash: ")},
        {QStringLiteral("</CODIGOHASH>"), kCRLF},
        {QStringLiteral("<DATATRANSMISSAO>"), QStringLiteral("Data da Transmissão: ")},
        {QStringLiteral("</DATATRANSMISSAO>"), kCRLF + QStringLiteral("Data da Validação: ")},
        {QStringLiteral("<DATAVALIDACAO>"), QString()},
        {QStringLiteral("</DATAVALIDACAO>"), QString()},
        {QStringLiteral("<INICIOREFERENCIA>"), kCRLF + QStringLiteral("Data Inicial do Envio: ")},
        {QStringLiteral("</INICIOREFERENCIA>"), kCRLF},
        {QStringLiteral("<FIMREFERENCIA>"), QStringLiteral("Data Final do Envio: ")},
        {QStringLiteral("</FIMREFERENCIA>"), kCRLF},
        {QStringLiteral("<MENSAGEMVALIDACAO>"), QStringLiteral("ERRO NA VALIDAÇÃO:")},
        {QStringLiteral("</MENSAGEMVALIDACAO>"), kCRLF},
        {QStringLiteral("[NOVA_LINHA]"), kCRLF},
    };
    for (const auto& [de, por] : tabela) t.replace(de, por, Qt::CaseSensitive);
    return t;
}

// Only plain spaces are stripped, and only at the start; tabs and trailing blanks stay.
QString semEspacosIniciais(const QString& l) {
    qsizetype i = 0;
    while (i < l.size() && l.at(i) == QLatin1Char(' ')) ++i;
    return l.mid(i);
}

// Lines of a CR LF text; a final line break ends the last line rather than opening another.
QStringList linhas(const QString& texto) {
    QStringList l = texto.split(kCRLF);
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Columns are 1-based and inclusive, and the slice is trimmed. "Data Inicial do Envio: " is 23
// characters, so (24, 33) is mid(23, 10), the ten-character dd/MM/yyyy date.
QString trecho(const QString& linha, int primeiro, int ultimo) {
    return linha.mid(primeiro - 1, ultimo - primeiro + 1).trimmed();
}

}  // namespace

QString ReformatarStatus(const QString& resposta) {
    QString t = resposta;
    // The tag is detected in any case, but the replacements are case-sensitive, so only tags
    // written exactly as listed change. A reply without the tag only loses its leading spaces.
    if (t.toUpper().contains(QStringLiteral("<TRANSMISSAOSNGPC>"))) t = substituicoes(t);
    QStringList ls = t.split(kCRLF);
    for (QString& l : ls) l = semEspacosIniciais(l);
    return ls.join(kCRLF);
}

RespostaStatus ConsultaStatusTransmissao(const EntradasStatus& e, const sngpcSoap& cliente) {
    RespostaStatus r;
    // A hash made only of blanks counts as absent. If either hash is present, the first query
    // still uses HashPadrao.
    if (e.hashPadrao.trimmed().isEmpty() && e.hashEnvio.trimmed().isEmpty()) {
        r.semHash = true;
        return r;
    }
    try {
        const QString cnpj = ExtraiNumero(e.cnpj);
        r.hashConsultado = e.hashPadrao.trimmed();
        // A reply naming the hash as missing from the service's database triggers a second query
        // with the send hash. hashConsultado then records that second hash.
        r.bruta = cliente.ConsultaDadosArquivoSNGPC(e.usuario, e.senha, cnpj, r.hashConsultado);
        if (r.bruta.contains(QStringLiteral("não existe na base de dados"))) {
            r.hashConsultado = e.hashEnvio.trimmed();
            r.bruta = cliente.ConsultaDadosArquivoSNGPC(e.usuario, e.senha, cnpj, r.hashConsultado);
        }
    } catch (const ESNGPCErro&) {
        // The raw text is cleared as well, so texto stays empty and the caller sees no reply at
        // all.
        r.bruta.clear();
        return r;
    }
    r.texto = ReformatarStatus(r.bruta);
    return r;
}

VeredictoStatus AvaliarStatus(const QString& texto, bool inventario) {
    VeredictoStatus v;
    if (texto.isEmpty()) return v;
    QString validacao, inicio, fim;
    bool temInicio = false;
    bool erroComTexto = false;
    const QStringList ls = linhas(texto);
    for (const QString& l : ls) {
        // Each marker line is matched by its exact prefix length. If a marker repeats, the last
        // occurrence wins.
        if (l.left(17) == QStringLiteral("Data da Validação")) validacao = trecho(l, 24, 33);
        if (l.left(21) == QStringLiteral("Data Inicial do Envio")) {
            inicio = trecho(l, 24, 33);
            temInicio = true;
        }
        if (l.left(19) == QStringLiteral("Data Final do Envio")) fim = trecho(l, 22, 31);
        // A bare "ERRO NA VALIDAÇÃO:" with nothing after it does not count as a refusal.
        if (l.startsWith(QStringLiteral("ERRO NA VALIDAÇÃO:")) &&
            !l.mid(QStringLiteral("ERRO NA VALIDAÇÃO:").size()).trimmed().isEmpty())
            erroComTexto = true;
    }
    // Without a start-date line there is no period to judge, so the whole text becomes the
    // sentence. It is yellow only if it says the file is not yet confirmed, and black otherwise.
    // statusXml stays unset.
    if (!temInicio) {
        v.cor = texto.contains(QStringLiteral("não está confirmado")) ? CorStatus::Amarelo : CorStatus::Preto;
        v.frase = texto;
        return v;
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    v.inicio = QDate::fromString(inicio, formato);
    v.fim = QDate::fromString(fim, formato);
    if (!v.inicio.isValid() || !v.fim.isValid()) {
        // The row keeps its state; the next round asks again.
        v.datasIlegiveis = true;
        return v;
    }
    // A validation date means the service has decided. Without one, the file is still pending (V,
    // yellow).
    if (!validacao.isEmpty()) {
        // More than eight lines carry error lines; an error line with text is a refusal too.
        const bool aceito = ls.size() <= 8 && !erroComTexto;
        v.statusXml = aceito ? QStringLiteral("A") : QStringLiteral("R");
        v.cor = aceito ? CorStatus::Verde : CorStatus::Vermelho;
        const QString fecho = aceito ? QStringLiteral(" e foi aceito") : QStringLiteral(" e foi reprovado");
        v.frase = inventario ? QStringLiteral("O inventário enviado em ") + inicio +
                                   QStringLiteral(" foi validado em ") + validacao + fecho
                             : QStringLiteral("O arquivo XML de ") + inicio + QStringLiteral(" até ") + fim +
                                   QStringLiteral(" foi validado em ") + validacao + fecho;
        return v;
    }
    v.statusXml = QStringLiteral("V");
    v.cor = CorStatus::Amarelo;
    v.frase = inventario ? QStringLiteral("O inventario enviado está aguardando validação")
                         : QStringLiteral("O arquivo XML de ") + inicio + QStringLiteral(" até ") + fim +
                               QStringLiteral(" está aguardando validação");
    return v;
}

VeredictoStatus InterpretaStatus(data::TDatacliente& dm, const QString& texto) {
    if (texto.isEmpty()) return {};
    const auto linha = dm.Consultar(QStringLiteral(
        "SELECT FIRST 1 SEQUENCIAL, ENVIOINVENTARIO FROM VALIDACAOANVISA ORDER BY DATA DESC, HORA DESC"));
    // ENVIOINVENTARIO counts as set only when it reads Y, ignoring case and surrounding blanks.
    // With no row, the movement-file sentences are used.
    const bool inventario =
        !linha.empty() && linha.front().value("ENVIOINVENTARIO").toString().trimmed().toUpper() == QLatin1String("Y");
    const VeredictoStatus v = AvaliarStatus(texto, inventario);
    // Unreadable dates and texts without a start line carry no statusXml, so the row is left
    // untouched.
    if (v.statusXml && !linha.empty())
        dm.Executar(QStringLiteral("UPDATE VALIDACAOANVISA SET INICIOPERIODO = :INICIO, FINALPERIODO = :FIM, "
                                   "STATUSXML = :STATUS WHERE SEQUENCIAL = :SEQ"),
                    {{QStringLiteral("INICIO"), v.inicio},
                     {QStringLiteral("FIM"), v.fim},
                     {QStringLiteral("STATUS"), *v.statusXml},
                     {QStringLiteral("SEQ"), linha.front().value("SEQUENCIAL")}});
    return v;
}

QString TextoStatusValidacao(const QString& resposta) {
    QStringList ls = (QStringLiteral("STATUS DE TRANSMISSÃO:") + kCRLF + substituicoes(resposta)).split(kCRLF);
    // Index 0 is the added header and index 1 the reply's first line. Leading spaces are kept on
    // both.
    for (qsizetype i = 2; i < ls.size(); ++i) ls[i] = semEspacosIniciais(ls[i]);
    return ls.join(kCRLF);
}

}  // namespace sngpc
