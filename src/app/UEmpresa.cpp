/*
 * Maps the single PADRAO row to an Empresa and back, and reads the SNGPC credentials. A single
 * table of column names and member pointers drives both LerEmpresa and GravarEmpresa, so a field
 * added there is read and saved alike. GravarEmpresa then overrides the columns that need
 * normalising. Each write runs in its own transaction and sets FazBackup only after the commit.
 */
#include "app/UEmpresa.h"

#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"

namespace app {

const std::vector<CampoEmpresa>& camposEmpresa() {
    // Built once, on the first call. The member pointer lets the same loop read a column into the
    // struct or take the value out of it.
    static const std::vector<CampoEmpresa> lista = {
        {"RAZAOSOCIAL", &Empresa::razaoSocial},
        {"NOME", &Empresa::nome},
        {"ENDERECO", &Empresa::endereco},
        {"BAIRRO", &Empresa::bairro},
        {"CIDADE", &Empresa::cidade},
        {"ESTADO", &Empresa::estado},
        {"CEP", &Empresa::cep},
        {"CGC", &Empresa::cgc},
        {"TELEFONE", &Empresa::telefone},
        {"EMAILEMPRESA", &Empresa::emailEmpresa},
        {"CPFRESPONSAVELANVISA", &Empresa::cpfResponsavel},
        {"SENHAANVISA", &Empresa::senhaAnvisa},
        {"NUMERORECEITABRANCA", &Empresa::numeroReceitaBranca},
    };
    return lista;
}

Empresa LerEmpresa(data::TDatacliente& dm) {
    data::Consulta& padrao = dm.cursor(QStringLiteral("TBPadrao"));
    padrao.abrir();
    Empresa e;
    // If PADRAO has no row, the returned Empresa keeps a null codigo, which makes the next
    // GravarEmpresa insert a row instead of updating.
    if (padrao.vazia()) return e;
    e.codigo = padrao.valor(QStringLiteral("CODIGO"));
    for (const CampoEmpresa& c : camposEmpresa()) {
        const QVariant v = padrao.valor(QLatin1String(c.coluna));
        // A null column becomes an empty QString rather than the text of a null variant.
        e.*c.membro = v.isNull() ? QString() : v.toString();
    }
    return e;
}

QVariant GravarEmpresa(data::TDatacliente& dm, const Empresa& e) {
    QVariantMap campos;
    // All raw values are copied first. The inserts below replace the same keys, because
    // QVariantMap::insert overwrites an existing key.
    for (const CampoEmpresa& c : camposEmpresa()) campos.insert(QLatin1String(c.coluna), e.*c.membro);
    // Digits are extracted before formatting, so a typed "12.345.678/0001-90" and "12345678000190"
    // are stored identically.
    campos.insert(QStringLiteral("CGC"), FormataCnpj(ExtraiNumero(e.cgc)));
    campos.insert(QStringLiteral("CPFRESPONSAVELANVISA"), ExtraiNumero(e.cpfResponsavel));
    campos.insert(QStringLiteral("CEP"), FormataCep(e.cep));
    campos.insert(QStringLiteral("TELEFONE"), FormataTelefone(e.telefone));
    const QString numero = e.numeroReceitaBranca.trimmed();
    // An empty or blank field stores null instead of 0.
    campos.insert(QStringLiteral("NUMERORECEITABRANCA"), numero.isEmpty() ? QVariant() : QVariant(numero.toInt()));
    const bool inclusao = e.codigo.isNull();
    // The new key is fetched before the write transaction opens. A struct read from an existing
    // row keeps its own key.
    const QVariant codigo = inclusao ? dm.ChaveNovoRegistro(QStringLiteral("TBPadrao")) : e.codigo;
    campos.insert(QStringLiteral("CODIGO"), codigo);
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    const qint64 n = data::GravarRegistro(t, QStringLiteral("PADRAO"), campos, {QStringLiteral("CODIGO")},
                                          inclusao ? data::Gravacao::Incluir : data::Gravacao::Alterar);
    // `n` is the number of rows written. An update that touches 0 rows means the row was deleted
    // meanwhile. Throwing here skips the commit.
    if (n != 1) throw fb::Error(QStringLiteral("O registro de dados da empresa não existe mais."));
    t.commit();
    dm.FazBackup = true;
    return codigo;
}

void GravarNumeroReceitaBranca(data::TDatacliente& dm, const QVariant& codigo, const QString& numero) {
    const QString n = numero.trimmed();
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    data::GravarRegistro(t, QStringLiteral("PADRAO"),
                         {{QStringLiteral("CODIGO"), codigo},
                          {QStringLiteral("NUMERORECEITABRANCA"), n.isEmpty() ? QVariant() : QVariant(n.toInt())}},
                         {QStringLiteral("CODIGO")}, data::Gravacao::Alterar);
    t.commit();
    dm.FazBackup = true;
}

CredenciaisSNGPC LerCredenciais(data::TDatacliente& dm) {
    data::Consulta& padrao = dm.cursor(QStringLiteral("TBPadrao"));
    padrao.abrir();
    data::Consulta& validacao = dm.cursor(QStringLiteral("TBValidacao"));
    validacao.abrir();
    CredenciaisSNGPC c;
    c.usuario = padrao.valor(QStringLiteral("EMAILEMPRESA")).toString();
    // The password is cut to 8 characters and then trimmed. For example, "ab cd   xyz" becomes "ab
    // cd".
    c.senha = padrao.valor(QStringLiteral("SENHAANVISA")).toString().left(8).trimmed();
    c.cnpj = padrao.valor(QStringLiteral("CGC")).toString();
    c.hashPadrao = padrao.valor(QStringLiteral("ULTIMOHASH")).toString();
    // This comes from the current row of the TBValidacao cursor, the table GravarInicioEnvio
    // rewrites.
    c.hashEnvio = validacao.valor(QStringLiteral("HASH")).toString();
    return c;
}

}  // namespace app
