/*
 * Database access for suppliers, laboratories, prescribers and buyers. Searches share pesquisar,
 * which adds a WHERE only when there is text. Saves build a column map and go through gravar,
 * which writes one row keyed on CODIGO through the shared row writer in its own transaction and
 * then sets FazBackup. New codes come from ChaveNovoRegistro with a per-table name. Deletes run a
 * plain DELETE through Executar, so they do not set FazBackup here.
 */
#include "registries/UPartes.h"

#include "common/Texto.h"
#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"

namespace registries {

namespace {

const QString T = QStringLiteral("CAST(:T AS VARCHAR(200))");

std::vector<fb::Row> pesquisar(data::TDatacliente& dm, const QString& selecao, const QString& condicao,
                               const QString& ordem, const QString& texto) {
    // Empty text lists every row, with no WHERE and no parameter.
    if (texto.isEmpty()) return dm.Consultar(selecao + QStringLiteral(" ORDER BY ") + ordem);
    // Every %1 in the condition becomes the cast :T, so one parameter value serves both halves of
    // the OR.
    return dm.Consultar(selecao + QStringLiteral(" WHERE ") + condicao.arg(T) + QStringLiteral(" ORDER BY ") + ordem,
                        {{QStringLiteral("T"), texto}});
}

// One row through the shared row writer, in a transaction of its own.
void gravar(data::TDatacliente& dm, const char* tabela, const QVariantMap& campos, bool novo) {
    // The connection is checked before the transaction is opened on IBVordane.
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    data::GravarRegistro(t, QString::fromLatin1(tabela), campos, {QStringLiteral("CODIGO")},
                         novo ? data::Gravacao::Incluir : data::Gravacao::Alterar);
    // FazBackup is set only after the commit, so a write that throws leaves the flag as it was.
    t.commit();
    dm.FazBackup = true;
}

// Invalid, null or blank codes all count as new: a code of "  " takes a new key.
bool semCodigo(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

}  // namespace

std::vector<fb::Row> PesquisarFornecedores(data::TDatacliente& dm, const QString& texto) {
    return pesquisar(dm, QStringLiteral("SELECT CODIGO, NOME, CGC, RAZAOSOCIAL FROM FORNECEDORES"),
                     QStringLiteral("CAST(CODIGO AS VARCHAR(20)) STARTING WITH %1 OR NOME CONTAINING %1"),
                     QStringLiteral("NOME, CODIGO"), texto);
}

std::vector<fb::Row> PesquisarLaboratorios(data::TDatacliente& dm, const QString& texto) {
    return pesquisar(dm, QStringLiteral("SELECT CODIGO, NOME FROM LABORATORIOS"),
                     QStringLiteral("CAST(CODIGO AS VARCHAR(20)) STARTING WITH %1 OR NOME CONTAINING %1"),
                     QStringLiteral("NOME, CODIGO"), texto);
}

std::vector<fb::Row> PesquisarPrescritores(data::TDatacliente& dm, const QString& texto) {
    return pesquisar(dm, QStringLiteral("SELECT CODIGO, NOME, CONSELHO, ESTADO, REGISTRO FROM PRESCRITORES"),
                     QStringLiteral("REGISTRO STARTING WITH %1 OR NOME CONTAINING %1"), QStringLiteral("NOME, CODIGO"),
                     texto);
}

std::vector<fb::Row> PesquisarCompradores(data::TDatacliente& dm, const QString& texto) {
    // SELECT * because LerComprador reads the columns by name; the code is cast and collated PT_PT
    // for the prefix match.
    return pesquisar(dm, QStringLiteral("SELECT * FROM CLIENTES"),
                     QStringLiteral("CAST(CODIGO AS VARCHAR(20)) COLLATE PT_PT STARTING WITH %1 OR NOME CONTAINING %1"),
                     QStringLiteral("NOME, CODIGO"), texto);
}

std::optional<Fornecedor> LerFornecedor(data::TDatacliente& dm, const QVariant& codigo) {
    const auto r =
        dm.Consultar(QStringLiteral("SELECT CODIGO, NOME, CGC, RAZAOSOCIAL FROM FORNECEDORES WHERE CODIGO = :C"),
                     {{QStringLiteral("C"), codigo}});
    if (r.empty()) return std::nullopt;
    return Fornecedor{r[0].at(0), r[0].at(1).toString(), r[0].at(2).toString(), r[0].at(3).toString()};
}

std::optional<Laboratorio> LerLaboratorio(data::TDatacliente& dm, const QVariant& codigo) {
    const auto r = dm.Consultar(QStringLiteral("SELECT CODIGO, NOME FROM LABORATORIOS WHERE CODIGO = :C"),
                                {{QStringLiteral("C"), codigo}});
    if (r.empty()) return std::nullopt;
    return Laboratorio{r[0].at(0), r[0].at(1).toString()};
}

std::optional<Prescritor> LerPrescritor(data::TDatacliente& dm, const QVariant& codigo) {
    const auto r = dm.Consultar(
        QStringLiteral("SELECT CODIGO, NOME, CONSELHO, ESTADO, REGISTRO FROM PRESCRITORES WHERE CODIGO = :C"),
        {{QStringLiteral("C"), codigo}});
    if (r.empty()) return std::nullopt;
    return Prescritor{r[0].at(0), r[0].at(1).toString(), r[0].at(2).toString(), r[0].at(3).toString(),
                      r[0].at(4).toString()};
}

std::optional<Comprador> LerComprador(data::TDatacliente& dm, const QVariant& codigo) {
    const auto r =
        dm.Consultar(QStringLiteral("SELECT * FROM CLIENTES WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
    if (r.empty()) return std::nullopt;
    const fb::Row& x = r.front();
    // Columns are looked up by name, matching the SELECT * above.
    const auto s = [&](const char* c) { return x.value(QLatin1String(c)).toString(); };
    Comprador c;
    c.codigo = x.value(QStringLiteral("CODIGO"));
    c.nome = s("NOME");
    c.tipoDocumento = s("TIPODOCUMENTO");
    c.orgaoExpedidor = s("ORGAOEXPEDIDOR");
    c.numeroDocumento = s("NUMERODOCUMENTO");
    c.ufDocumento = s("UFDOCUMENTO");
    c.nascimento = x.value(QStringLiteral("NASCIMENTO")).toDate();
    c.sexo = s("SEXO");
    c.endereco = s("ENDERECORESIDENCIAL");
    c.numero = x.value(QStringLiteral("NUMERO"));
    c.complemento = s("COMPLEMENTO");
    c.cidade = s("CIDADERESIDENCIAL");
    c.estado = s("ESTADORESIDENCIAL");
    c.cep = s("CEPRESIDENCIAL");
    c.telefone = s("TELEFONERESIDENCIAL");
    c.bairro = s("BAIRRORESIDENCIAL");
    return c;
}

QVariant GravarFornecedor(data::TDatacliente& dm, const Fornecedor& f) {
    const bool novo = semCodigo(f.codigo);
    // A new supplier takes its key from TBFornecedores; the code returned is the one written.
    const QVariant codigo = novo ? dm.ChaveNovoRegistro(QStringLiteral("TBFornecedores")) : f.codigo;
    const QVariantMap v{{QStringLiteral("CODIGO"), codigo},
                        {QStringLiteral("NOME"), f.nome},
                        {QStringLiteral("CGC"), ExtraiNumero(f.cgc)},
                        {QStringLiteral("RAZAOSOCIAL"), f.razaoSocial}};
    gravar(dm, "FORNECEDORES", v, novo);
    return codigo;
}

QVariant GravarLaboratorio(data::TDatacliente& dm, const Laboratorio& l, bool novo) {
    // Here the caller says whether the row is new, and the entered code is passed on to
    // ChaveNovoRegistro.
    const QVariant codigo = novo ? dm.ChaveNovoRegistro(QStringLiteral("TBLaboratorios"), l.codigo) : l.codigo;
    const QVariantMap v{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), l.nome}};
    gravar(dm, "LABORATORIOS", v, novo);
    return codigo;
}

QVariant GravarPrescritor(data::TDatacliente& dm, const Prescritor& p) {
    const bool novo = semCodigo(p.codigo);
    const QVariant codigo = novo ? dm.ChaveNovoRegistro(QStringLiteral("TBPrescritores")) : p.codigo;
    const QVariantMap v{{QStringLiteral("CODIGO"), codigo},
                        {QStringLiteral("NOME"), p.nome},
                        {QStringLiteral("CONSELHO"), p.conselho},
                        {QStringLiteral("ESTADO"), p.estado.toUpper()},
                        {QStringLiteral("REGISTRO"), p.registro}};
    gravar(dm, "PRESCRITORES", v, novo);
    return codigo;
}

QVariant GravarComprador(data::TDatacliente& dm, const Comprador& c) {
    const bool novo = semCodigo(c.codigo);
    const QVariant codigo = novo ? dm.ChaveNovoRegistro(QStringLiteral("TBCompradores")) : c.codigo;
    const QVariantMap v{
        {QStringLiteral("CODIGO"), codigo},
        {QStringLiteral("NOME"), c.nome},
        {QStringLiteral("TIPODOCUMENTO"), c.tipoDocumento},
        {QStringLiteral("ORGAOEXPEDIDOR"), c.orgaoExpedidor},
        {QStringLiteral("NUMERODOCUMENTO"), c.numeroDocumento},
        {QStringLiteral("UFDOCUMENTO"), c.ufDocumento.toUpper()},
        {QStringLiteral("NASCIMENTO"), c.nascimento.isValid() ? QVariant(c.nascimento) : QVariant()},
        {QStringLiteral("SEXO"), c.sexo},
        {QStringLiteral("ENDERECORESIDENCIAL"), c.endereco},
        {QStringLiteral("NUMERO"), c.numero.toString().trimmed().isEmpty() ? QVariant() : c.numero},
        {QStringLiteral("COMPLEMENTO"), c.complemento.toUpper()},
        {QStringLiteral("CIDADERESIDENCIAL"), c.cidade},
        {QStringLiteral("ESTADORESIDENCIAL"), c.estado},
        {QStringLiteral("CEPRESIDENCIAL"), c.cep},
        {QStringLiteral("TELEFONERESIDENCIAL"), c.telefone},
    };
    gravar(dm, "CLIENTES", v, novo);
    return codigo;
}

void ExcluirFornecedor(data::TDatacliente& dm, const QVariant& codigo) {
    dm.Executar(QStringLiteral("DELETE FROM FORNECEDORES WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
}

void ExcluirLaboratorio(data::TDatacliente& dm, const QVariant& codigo) {
    dm.Executar(QStringLiteral("DELETE FROM LABORATORIOS WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
}

void ExcluirPrescritor(data::TDatacliente& dm, const QVariant& codigo) {
    dm.Executar(QStringLiteral("DELETE FROM PRESCRITORES WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
}

void ExcluirComprador(data::TDatacliente& dm, const QVariant& codigo) {
    dm.Executar(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
}

QString EstadoFarmacia(data::TDatacliente& dm) {
    // Takes the first PADRAO row's state, trimmed.
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 ESTADO FROM PADRAO")).toString().trimmed();
}

}  // namespace registries
