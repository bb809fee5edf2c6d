/*
 * Carries out the sending of an SNGPC file. It reads the last sending and the company data from
 * the database, builds the XML and its package, and then either sends the package through a
 * sngpcSoap client or leaves it in a folder for ANVISA's site. EnviarDireto and SalvarParaSite
 * each hold a MarcaEnvio for their whole run, so EnvioEmAndamento reports true meanwhile. A local
 * guard in each removes the working files on every exit. Both record the outcome through
 * gravarEnvio, which writes VALIDACAOANVISA and PADRAO in one transaction, and both add a history
 * entry whose failure is ignored.
 */
#include "sngpc/UEnvio.h"

#include "data/Configuracao.h"
#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"
#include "sngpc/UPacote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sngpc {

namespace {

// Number of live MarcaEnvio objects. It is a plain int, so marking and checking must stay on the
// user-interface thread.
int g_envios = 0;

QString yesNo(bool inventario) {
    return inventario ? QStringLiteral("Y") : QStringLiteral("N");
}

// Builds the XML file of the offer in the program folder.
QString gerarArquivo(data::TDatacliente& dm, const PeriodoEnvio& oferta, const QDate& ate) {
    // An inventory covers a single day, so only oferta.de is passed and ate is not used.
    if (oferta.inventario()) return GerarArquivoInventario(dm, oferta.de);
    return GerarArquivoMovimentacao(dm, oferta.de, ate);
}

// Replaces the VALIDACAOANVISA row by a new one in state "V" and writes the PADRAO columns given,
// in one transaction.
void gravarEnvio(data::TDatacliente& dm, bool inventario, const QString& hash, const QVariantMap& padrao) {
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    // The table is emptied before the insert, so it holds only the row of this sending.
    fb::Statement(t, QStringLiteral("DELETE FROM VALIDACAOANVISA")).execute();
    {
        // Both period columns get the server's CURRENT_DATE, not the offer's dates.
        fb::Statement ins(t, QStringLiteral("INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, "
                                            "ENVIOINVENTARIO, STATUSXML) VALUES (CURRENT_DATE, CURRENT_DATE, :HASH, "
                                            ":INVENTARIO, 'V')"));
        ins.set(QStringLiteral("HASH"), hash);
        ins.set(QStringLiteral("INVENTARIO"), yesNo(inventario));
        ins.execute();
    }
    if (!padrao.isEmpty()) {
        // Column names cannot be bound, so each key is pasted into the SQL only after
        // IdentificadorValido accepts it, and its value is bound under the same name. QVariantMap
        // iterates in key order, so keys ENVIOINVENTARIO and ULTIMOHASH give "UPDATE PADRAO SET
        // ENVIOINVENTARIO = :ENVIOINVENTARIO, ULTIMOHASH = :ULTIMOHASH".
        QString sql = QStringLiteral("UPDATE PADRAO SET ");
        bool primeiro = true;
        for (auto it = padrao.begin(); it != padrao.end(); ++it) {
            // The throw happens before the commit, so nothing of this transaction is committed.
            if (!data::IdentificadorValido(it.key())) throw fb::Error(QStringLiteral("Coluna inválida"));
            sql += (primeiro ? QString() : QStringLiteral(", ")) + it.key() + QStringLiteral(" = :") + it.key();
            primeiro = false;
        }
        fb::Statement up(t, sql);
        for (auto it = padrao.begin(); it != padrao.end(); ++it) up.set(it.key(), it.value());
        up.execute();
    }
    // FazBackup is set only after the commit has succeeded.
    t.commit();
    dm.FazBackup = true;
}

void removerArquivo(const QString& caminho) {
    // An empty or absent path is skipped, and a failed removal is ignored.
    if (!caminho.isEmpty() && QFileInfo::exists(caminho)) QFile::remove(caminho);
}

}  // namespace

std::optional<UltimoEnvio> LerUltimoEnvio(data::TDatacliente& dm) {
    // FIRST 1 with DATA and HORA descending picks the newest row if several exist.
    const auto linhas = dm.Consultar(QStringLiteral(
        "SELECT FIRST 1 INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML FROM VALIDACAOANVISA "
        "ORDER BY DATA DESC, HORA DESC"));
    if (linhas.empty()) return std::nullopt;
    const fb::Row& r = linhas.front();
    UltimoEnvio u;
    u.inicioPeriodo = r.value("INICIOPERIODO").toDate();
    u.finalPeriodo = r.value("FINALPERIODO").toDate();
    u.hash = r.value("HASH").toString().trimmed();
    // Only "Y" counts as an inventory, in any case and with padding trimmed.
    u.inventario = r.value("ENVIOINVENTARIO").toString().trimmed().toUpper() == QLatin1String("Y");
    u.statusXml = r.value("STATUSXML").toString().trimmed();
    return u;
}

QDate LerDataInventario(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO")).toDate();
}

PeriodoEnvio OfertaAtual(data::TDatacliente& dm) {
    // The server's date is used, not the local clock.
    return PeriodoOferecido(LerUltimoEnvio(dm), LerDataInventario(dm), dm.DataServidor());
}

QString EnderecoServicoAtual(data::TDatacliente& dm) {
    return EnderecoServicoConfigurado(data::Configuracao(dm.configuracao().pasta()));
}

sngpcSoap ClienteServicoAtual(data::TDatacliente& dm, OpcoesSNGPC opcoes) {
    // A single read of the configuration supplies both the certificate file and the address, so
    // both come from the same state of the file.
    const data::Configuracao cfg(dm.configuracao().pasta());
    opcoes.certificados = CertificadosServicoConfigurado(cfg);
    return ObterClienteSNGPC(EnderecoServicoConfigurado(cfg), opcoes);
}

DadosEmpresaEnvio LerDadosEmpresaEnvio(data::TDatacliente& dm) {
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT FIRST 1 CPFRESPONSAVELANVISA, EMAILEMPRESA, SENHAANVISA, CGC, ULTIMOHASH FROM PADRAO"));
    DadosEmpresaEnvio d;
    // Without a PADRAO row, every field stays empty.
    if (linhas.empty()) return d;
    const fb::Row& r = linhas.front();
    d.cpfResponsavel = r.value("CPFRESPONSAVELANVISA").toString();
    d.email = r.value("EMAILEMPRESA").toString();
    d.senha = r.value("SENHAANVISA").toString();
    d.cgc = r.value("CGC").toString();
    // Only the hash is trimmed; the other values are returned exactly as stored.
    d.ultimoHash = r.value("ULTIMOHASH").toString().trimmed();
    return d;
}

bool EnvioEmAndamento() {
    return g_envios > 0;
}
// The count rises in the constructor and falls in the destructor, so an exception leaving a
// sending still clears its mark.
MarcaEnvio::MarcaEnvio() {
    ++g_envios;
}
MarcaEnvio::~MarcaEnvio() {
    --g_envios;
}

ResultadoEnvio EnviarDireto(data::TDatacliente& dm, const PeriodoEnvio& oferta, const QDate& ate,
                            const sngpcSoap& cliente, const CredenciaisSNGPC& credenciais, const OpcoesEnvio& opcoes) {
    MarcaEnvio marca;
    ResultadoEnvio r;
    const QString pasta = dm.configuracao().pasta();
    // The fixed package name depends on the kind of offer. Cleanup, hashing and reading all use
    // this path.
    const QString nomePacote = QString::fromLatin1(oferta.inventario() ? kPacoteInventario : kPacoteMovimentacao);
    const QString pacote = QDir(pasta).filePath(nomePacote);
    QString xml;
    // The working files go whatever happens below.
    struct Limpeza {
        // Holds references rather than copies, so it also removes the xml path assigned later. It
        // is declared after pacote and xml, so it is destroyed before them.
        const QString& pacote;
        const QString& xml;
        ~Limpeza() {
            removerArquivo(pacote);
            removerArquivo(xml);
        }
    } limpeza{pacote, xml};

    // A package left over from an earlier run goes before the new one is made.
    removerArquivo(pacote);
    xml = gerarArquivo(dm, oferta, ate);
    const QString criado = CriarPacote(xml, pasta);
    // CriarPacote may choose another name, and the rename brings the package to the fixed path.
    if (QFileInfo(criado).fileName() != nomePacote) QFile::rename(criado, pacote);
    r.hashPacote = CalculaHashPacote(pacote);
    // Called before any request to the service.
    if (opcoes.aoCalcularHash) opcoes.aoCalcularHash(r.hashPacote);

    r.respostaUsuario = cliente.ValidarUsuario(credenciais.email, credenciais.senha);
    r.usuarioValido = UsuarioValidoSNGPC(r.respostaUsuario);
    // With credentials the service rejects, nothing is sent or recorded; the caller reads
    // respostaUsuario.
    if (!r.usuarioValido) return r;

    // ULTIMOHASH and ENVIOINVENTARIO are written before sending and outside gravarEnvio's
    // transaction, so they stay even when the sending fails later.
    dm.Executar(QStringLiteral("UPDATE PADRAO SET ULTIMOHASH = :HASH, ENVIOINVENTARIO = :INVENTARIO"),
                {{QStringLiteral("HASH"), r.hashPacote}, {QStringLiteral("INVENTARIO"), yesNo(oferta.inventario())}});
    QFile f(pacote);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o pacote %1: %2")
                                     .arg(QDir::toNativeSeparators(pacote), f.errorString())
                                     .toStdString());
    // The whole package is read into memory because the client takes it as a QByteArray.
    const QByteArray bytes = f.readAll();
    f.close();

    EnvioHistorico historico;
    historico.inventario = oferta.inventario();
    historico.de = oferta.de;
    // An inventory's history entry covers only its single day.
    historico.ate = oferta.inventario() ? oferta.de : ate;
    historico.modo = QStringLiteral("direto");
    historico.usuario = opcoes.usuario;
    historico.hash = r.hashPacote;
    // The history is a record beside the database: failing to write it never stops a sending.
    try {
        // On success, the entry returned by NovoEnvioHistorico replaces the local one, so
        // AnexarResposta and RegistrarHashAnvisa work on it. On failure, the local entry is kept.
        historico = NovoEnvioHistorico(pasta, pacote, historico);
    } catch (const std::runtime_error&) {
    }
    try {
        r.respostaEnvio = cliente.EnviaArquivoSNGPC(credenciais.email, credenciais.senha, bytes, r.hashPacote);
    } catch (const ESNGPCErro& e) {
        AnexarResposta(historico, QStringLiteral("Erro no envio"), QString::fromUtf8(e.what()));
        throw;
    }
    AnexarResposta(historico, QStringLiteral("EnviaArquivoSNGPC"), r.respostaEnvio);
    r.recebido = ArquivoRecebidoSNGPC(r.respostaEnvio);
    // A reply without "COM SUCESSO" leaves VALIDACAOANVISA untouched. Only the PADRAO hash written
    // before sending remains.
    if (!r.recebido) return r;

    // This is empty when the receipt lacks the phrase or the 32-digit word. The row is then
    // written with an empty hash.
    r.hashAnvisa = HashDoReciboSNGPC(r.respostaEnvio);
    gravarEnvio(dm, oferta.inventario(), r.hashAnvisa,
                {{QStringLiteral("DATAULTIMOARQUIVOANVISA"), UltimoDiaDoArquivo(oferta, ate)}});
    RegistrarHashAnvisa(historico, r.hashAnvisa);
    // Set only once the file was received and recorded.
    dm.Fechar_Programa = true;
    return r;
}

ResultadoEnvio SalvarParaSite(data::TDatacliente& dm, const PeriodoEnvio& oferta, const QDate& ate,
                              const QString& pasta, const OpcoesEnvio& opcoes) {
    MarcaEnvio marca;
    ResultadoEnvio r;
    QString xml;
    struct Limpeza {
        const QString& xml;
        ~Limpeza() { removerArquivo(xml); }
    } limpeza{xml};
    xml = gerarArquivo(dm, oferta, ate);
    // Here the package stays in pasta for the user to upload, so only the XML is cleaned up.
    r.pacote = CriarPacote(xml, pasta);
    r.hashPacote = CalculaHashPacote(r.pacote);
    removerArquivo(xml);
    // The package's own hash is recorded as the row's hash, and the three PADRAO columns go in the
    // same transaction.
    gravarEnvio(dm, oferta.inventario(), r.hashPacote,
                {{QStringLiteral("DATAULTIMOARQUIVOANVISA"), UltimoDiaDoArquivo(oferta, ate)},
                 {QStringLiteral("ENVIOINVENTARIO"), yesNo(oferta.inventario())},
                 {QStringLiteral("ULTIMOHASH"), r.hashPacote}});
    EnvioHistorico historico;
    historico.inventario = oferta.inventario();
    historico.de = oferta.de;
    historico.ate = UltimoDiaDoArquivo(oferta, ate);
    historico.modo = QStringLiteral("site");
    historico.usuario = opcoes.usuario;
    historico.hash = r.hashPacote;
    // The sending is recorded: a history that cannot be written must not undo it.
    try {
        // The history goes to the program folder, not to pasta.
        NovoEnvioHistorico(dm.configuracao().pasta(), r.pacote, historico);
    } catch (const std::runtime_error&) {
    }
    return r;
}

QString MensagemArquivoCriado(const QString& pacote) {
    // The path is shown with native separators and in upper case.
    return QStringLiteral("Foi criado o arquivo ") + QDir::toNativeSeparators(pacote).toUpper() +
           QStringLiteral("!!! Acesse o site do SNGPC e envie este arquivo!!!");
}

}  // namespace sngpc
