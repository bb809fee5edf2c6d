/*
 * Database access for raw materials (INSUMOS) keyed by DCB: search, read, save, delete, the list
 * edit, batch rows, the earliest movement date and the last validation. It also downloads the
 * maker's raw-material table: BaixarTabelaInsumos builds the file path, BaixarArquivo fetches it
 * with libcurl, LerLinhasReferencia reads its lines and CarregarTabelaInsumos inserts the new
 * DCBs. A guard object then deletes the file and ends the progress, whether or not a step threw.
 */
#include "registries/UInsumos.h"

#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "data/UDatacliente.h"
#include "registries/UReferencias.h"
#include "registries/URegrasInsumos.h"

#include <curl/curl.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <memory>

namespace registries {

namespace {

// The search text goes in through one :T parameter cast to VARCHAR(200), so it has an explicit
// string type wherever the condition uses it.
const QString T = QStringLiteral("CAST(:T AS VARCHAR(200))");

// libcurl write callback: returns the byte count on a full write; any other return makes libcurl
// abort the transfer with a write error. Example: size 1, n 16384, all written, returns 16384; a
// short write returns 0.
size_t escrever(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* f = static_cast<QFile*>(destino);
    const qint64 total = static_cast<qint64>(tamanho * n);
    return f->write(dados, total) == total ? tamanho * n : 0;
}

}  // namespace

std::vector<fb::Row> PesquisarInsumos(data::TDatacliente& dm, const QString& texto, bool somenteMovimentados) {
    QStringList onde;
    QVariantMap p;
    if (!texto.isEmpty()) {
        // Both %1 become the same cast parameter: DCB prefix match or name substring match.
        onde << QStringLiteral("(I.DCB STARTING WITH %1 OR I.INSUMO CONTAINING %1)").arg(T);
        p.insert(QStringLiteral("T"), texto);
    }
    if (somenteMovimentados)
        onde << QStringLiteral("EXISTS (SELECT 1 FROM ESTOQUEINSUMO E WHERE E.CODIGOINSUMO = I.DCB)");
    return dm.Consultar(
        QStringLiteral(
            "SELECT I.DCB, I.INSUMO, I.LISTA, I.FATORCORRECAO, I.ADENDO, I.CLASSETERAPEUTICA FROM INSUMOS I%1 "
            "ORDER BY I.INSUMO, I.DCB")
            .arg(onde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND "))),
        p);
}

std::optional<Insumo> LerInsumo(data::TDatacliente& dm, const QString& dcb) {
    const auto r = dm.Consultar(QStringLiteral("SELECT DCB, INSUMO, LISTA, FATORCORRECAO, ADENDO, CLASSETERAPEUTICA "
                                               "FROM INSUMOS WHERE DCB = :D"),
                                {{QStringLiteral("D"), dcb}});
    if (r.empty()) return std::nullopt;
    const fb::Row& x = r.front();
    // The factor stays a QVariant, so a NULL column stays null in the Insumo.
    return Insumo{x.at(0).toString(), x.at(1).toString(), x.at(2).toString(), x.at(3),
                  x.at(4).toString(), x.at(5).toString()};
}

void GravarInsumo(data::TDatacliente& dm, const Insumo& i, const QString& dcbOriginal) {
    // A null or empty factor is written as NULL rather than as an empty string.
    QVariantMap v{
        {QStringLiteral("DCB"), i.dcb},
        {QStringLiteral("INSUMO"), i.insumo},
        {QStringLiteral("LISTA"), i.lista},
        {QStringLiteral("FATORCORRECAO"), i.fatorCorrecao.toString().isEmpty() ? QVariant() : i.fatorCorrecao},
        {QStringLiteral("ADENDO"), i.adendo},
        {QStringLiteral("CLASSETERAPEUTICA"), i.classeTerapeutica}};
    // An empty original DCB inserts; otherwise the update may also change the DCB itself, since
    // the WHERE matches the old one.
    if (dcbOriginal.isEmpty()) {
        dm.Executar(QStringLiteral("INSERT INTO INSUMOS (DCB, INSUMO, LISTA, FATORCORRECAO, ADENDO, CLASSETERAPEUTICA) "
                                   "VALUES (:DCB, :INSUMO, :LISTA, :FATORCORRECAO, :ADENDO, :CLASSETERAPEUTICA)"),
                    v);
    } else {
        v.insert(QStringLiteral("ORIGINAL"), dcbOriginal);
        dm.Executar(QStringLiteral("UPDATE INSUMOS SET DCB = :DCB, INSUMO = :INSUMO, LISTA = :LISTA, FATORCORRECAO = "
                                   ":FATORCORRECAO, ADENDO = :ADENDO, CLASSETERAPEUTICA = :CLASSETERAPEUTICA "
                                   "WHERE DCB = :ORIGINAL"),
                    v);
    }
}

void ExcluirInsumo(data::TDatacliente& dm, const QString& dcb) {
    dm.Executar(QStringLiteral("DELETE FROM INSUMOS WHERE DCB = :D"), {{QStringLiteral("D"), dcb}});
}

void AlterarListaInsumo(data::TDatacliente& dm, const QString& dcb, const QString& lista) {
    dm.Executar(QStringLiteral("UPDATE INSUMOS SET LISTA = :L WHERE DCB = :D"),
                {{QStringLiteral("D"), dcb}, {QStringLiteral("L"), lista}});
}

std::vector<fb::Row> LotesInsumo(data::TDatacliente& dm, const QString& dcb) {
    return dm.Consultar(
        QStringLiteral("SELECT LOTE, QUANTIDADE FROM ESTOQUEINSUMO WHERE CODIGOINSUMO = :D ORDER BY LOTE"),
        {{QStringLiteral("D"), dcb}});
}

std::optional<QDate> PrimeiraMovimentacaoInsumo(data::TDatacliente& dm, const QString& dcb) {
    // Each branch takes its own MIN and the outer MIN skips nulls, so tables without rows for this
    // code do not matter; when every branch is empty the result is null.
    const QVariant v = dm.ConsultarValor(
        QStringLiteral(
            "SELECT MIN(D) FROM ("
            "SELECT MIN(V.DATA) AS D FROM DATAINVENTARIO V WHERE V.CODIGO = :D "
            "UNION ALL SELECT MIN(E.DATARECEBIMENTO) FROM ENTRADACONTROLADOS E JOIN ITENSENTRADACONTROLADOS I "
            "ON I.SEQUENCIALENTRADA = E.SEQUENCIAL WHERE I.CODIGOPRODUTO = :D "
            "UNION ALL SELECT MIN(S.DATAVENDA) FROM SAIDACONTROLADOS S JOIN ITENSSAIDACONTROLADOS I "
            "ON I.SEQUENCIALSAIDA = S.SEQUENCIAL WHERE I.CODIGOPRODUTO = :D "
            "UNION ALL SELECT MIN(P.DATAPERDA) FROM ITENSPERDA P WHERE P.CODIGOPRODUTO = :D "
            "UNION ALL SELECT MIN(T.DATATRANSFERENCIA) FROM TRANSFERENCIAANVISA T JOIN "
            "ITENSTRANSFERENCIAANVISA I ON I.SEQUENCIALTRANSFERENCIA = T.SEQUENCIAL "
            "WHERE I.CODIGOPRODUTO = :D)"),
        {{QStringLiteral("D"), dcb}});
    // A null or unconvertible value gives nullopt rather than an invalid date.
    if (!v.isValid() || v.isNull() || !v.toDate().isValid()) return std::nullopt;
    return v.toDate();
}

std::optional<UltimaValidacao> LerUltimaValidacao(data::TDatacliente& dm) {
    // Sorting by date then time, descending, and taking FIRST 1 gives the most recent validation.
    const auto r =
        dm.Consultar(QStringLiteral("SELECT FIRST 1 STATUSXML, INICIOPERIODO, FINALPERIODO FROM "
                                    "VALIDACAOANVISA ORDER BY DATA DESC, HORA DESC"));
    if (r.empty()) return std::nullopt;
    return UltimaValidacao{r[0].at(0).toString(), r[0].at(1).toDate(), r[0].at(2).toDate()};
}

int CarregarTabelaInsumos(data::TDatacliente& dm, const QStringList& linhas, Andamento* andamento) {
    // The existing DCBs are loaded once, so each line is checked in memory rather than by a query
    // per line.
    QSet<QString> existentes;
    for (const fb::Row& r : dm.Consultar(QStringLiteral("SELECT DCB FROM INSUMOS")))
        existentes.insert(r.at(0).toString());
    if (andamento) andamento->iniciar(QStringLiteral("Baixando tabela de insumos..."), static_cast<int>(linhas.size()));
    int inseridos = 0;
    for (const QString& linha : linhas) {
        // Lines that DividirLinhaTabelaInsumos rejects are skipped but still advance the progress.
        if (const auto partes = DividirLinhaTabelaInsumos(linha); partes && !existentes.contains(partes->first)) {
            // each raw material is saved at once, as the user would
            dm.Executar(QStringLiteral("INSERT INTO INSUMOS (DCB, INSUMO) VALUES (:D, :I)"),
                        {{QStringLiteral("D"), partes->first}, {QStringLiteral("I"), partes->second}});
            // Adding the new DCB means a code repeated in the file is inserted once: lines "X;A"
            // then "X;B" with X new give one insert and a count of 1.
            existentes.insert(partes->first);
            ++inseridos;
        }
        // Advances per line, skipped ones included, so the progress reaches the total given to
        // iniciar.
        if (andamento) andamento->avancar();
    }
    return inseridos;
}

QString EnderecoTabelaInsumos(const data::Configuracao& cfg) {
    QString base = cfg.servico(QString::fromLatin1(data::servicos::ServidorDownload)).trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/trevalissystem/INSUMOS.CSV");
}

void BaixarArquivo(const QString& url, const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroReferencia(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    // The handle is freed by curl_easy_cleanup on every exit, throws included.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c) throw ErroReferencia(QStringLiteral("Não foi possível iniciar o download."));
    const QByteArray u = url.toUtf8();
    // Zeroed so an empty buffer after a failure means libcurl left no detail, and the message
    // falls back to curl_easy_strerror.
    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c.get(), CURLOPT_URL, u.constData());
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &escrever);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &f);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, erro);
    // HTTP status codes of 400 and above count as failures instead of writing the error page into
    // the file.
    curl_easy_setopt(c.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
    // 30 seconds to connect, 300 seconds for the whole transfer; NOSIGNAL keeps libcurl from using
    // signals for these timeouts.
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(c.get());
    // Closed before checking the result, so the file is closed even when the download failed and
    // an exception follows.
    f.close();
    if (rc != CURLE_OK)
        throw ErroReferencia(QStringLiteral("Falha ao baixar a tabela de insumos: %1")
                                 .arg(erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(rc))));
}

int BaixarTabelaInsumos(data::TDatacliente& dm, const QString& url, const QString& pasta, Andamento* andamento) {
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("INSUMOS.CSV"));
    // Its destructor runs on return or throw, so the downloaded file is removed and the progress
    // is finished in every case, a failed download included.
    struct Apagar {
        QString caminho;
        Andamento* a;
        ~Apagar() {
            QFile::remove(caminho);
            if (a) a->terminar();
        }
    } apagar{arquivo, andamento};
    // The download must finish before the file's lines are read; a failure throws and nothing is
    // loaded.
    BaixarArquivo(url, arquivo);
    return CarregarTabelaInsumos(dm, LerLinhasReferencia(arquivo), andamento);
}

}  // namespace registries
