#include "movements/UEstoqueLotes.h"

#include "common/Texto.h"
#include "data/UDatacliente.h"

namespace movements {

namespace {

// Name shown for products: product and presentation.
const char* const kNomeProduto = "TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, ''))";

// Every search reads CODIGO, REGISTRO, NOME, CLASSE, LABORATORIO, FATOR, LOTE, QUANTIDADE in this
// order, by name and batch.
enum Coluna { Codigo, Registro, Nome, Classe, Laboratorio, Fator, Lote, Quantidade };

QString consulta(OrigemEstoque origem, const QString& tipo, bool comTexto) {
    const bool saidas = origem == OrigemEstoque::Saidas;
    QString sql;
    QString filtro;
    if (tipo == QLatin1String("I")) {
        const QString dcb = saidas ? QStringLiteral("TRIM(I.DCB)") : QStringLiteral("I.DCB");
        const QString preenchido =
            QStringLiteral("CASE WHEN CHAR_LENGTH(%1) >= 5 THEN %1 ELSE LPAD(%1, 5, '0') END").arg(dcb);
        sql = QStringLiteral(
                  "SELECT I.DCB AS CODIGO, %1 AS REGISTRO, I.INSUMO AS NOME, I.CLASSETERAPEUTICA AS CLASSE, "
                  "CAST(NULL AS VARCHAR(40)) AS LABORATORIO, COALESCE(I.FATORCORRECAO, 1) AS FATOR, E.LOTE, "
                  "E.QUANTIDADE FROM INSUMOS I JOIN ESTOQUEINSUMO E ON E.CODIGOINSUMO = I.DCB "
                  "WHERE E.QUANTIDADE <> 0")
                  .arg(preenchido);
        filtro = QStringLiteral(" AND ((%1) STARTING WITH :T%2 OR I.INSUMO CONTAINING :T OR E.LOTE CONTAINING :T)")
                     .arg(preenchido, saidas ? QString() : QStringLiteral(" OR I.DCB STARTING WITH :T"));
    } else {
        // Prescriptions show a transformed product by its own registration and name.
        const bool produto = saidas && tipo == QLatin1String("T");
        const QString estoque =
            tipo == QLatin1String("T") ? QStringLiteral("ESTOQUETRANSFORMACAO") : QStringLiteral("ESTOQUEANVISA");
        const QString registro = produto ? QStringLiteral("P.REGMS") : QStringLiteral("E.REGISTROMS");
        const QString nome = produto ? QStringLiteral("P.PRODUTO") : QLatin1String(kNomeProduto);
        sql = QStringLiteral(
                  "SELECT P.CODIGO, COALESCE(%1, '') AS REGISTRO, %2 AS NOME, P.CLASSETERAPEUTICA AS CLASSE, "
                  "L.NOME AS LABORATORIO, CAST(1 AS NUMERIC(15,2)) AS FATOR, E.LOTE, E.QUANTIDADE "
                  "FROM PRODUTOS P JOIN %3 E ON E.CODIGOPRODUTO = P.CODIGO "
                  "LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
                  "WHERE E.QUANTIDADE <> 0")
                  .arg(registro, nome, estoque);
        filtro = QStringLiteral(
                     " AND (%2 CONTAINING :T OR E.CODIGOPRODUTO STARTING WITH :T "
                     "OR %1 STARTING WITH :T OR E.LOTE CONTAINING :T)")
                     .arg(registro, nome);
    }
    return sql + (comTexto ? filtro : QString()) + QStringLiteral(" ORDER BY 3, 7");
}

QString texto(const QVariant& v, bool aparar) {
    const QString s = v.toString();
    return aparar ? s.trimmed() : s;
}

}  // namespace

QString RegistroInsumo(const QString& dcb) {
    return Preenchezeros(dcb, 5);
}

LeitorEstoque::LeitorEstoque(OrigemEstoque origem, QString tipo, std::shared_ptr<data::LeituraParcial> leitura)
    : origem_(origem), tipo_(std::move(tipo)), leitura_(std::move(leitura)) {}

bool LeitorEstoque::ler(int n, std::vector<LinhaEstoque>& saida) {
    if (!leitura_) return false;
    std::vector<fb::Row> linhas;
    linhas.reserve(static_cast<size_t>(n));
    const bool mais = leitura_->ler(n, linhas);
    const bool saidas = origem_ == OrigemEstoque::Saidas;
    const bool insumo = tipo_ == QLatin1String("I");
    saida.reserve(saida.size() + linhas.size());
    for (const fb::Row& r : linhas) {
        LinhaEstoque l;
        l.tipo = tipo_;
        l.codigo = texto(r.at(Codigo), saidas);
        // Prescriptions keep the registration as stored; the other screens its digits.
        l.registro = saidas || insumo ? texto(r.at(Registro), saidas) : ExtraiNumero(r.at(Registro).toString());
        l.nome = texto(r.at(Nome), saidas);
        l.classe = texto(r.at(Classe), saidas);
        l.laboratorio = texto(r.at(Laboratorio), saidas);
        l.lote = r.at(Lote).toString();
        l.quantidade = fb::toDecimal(r.at(Quantidade), 6);
        l.fatorCorrecao = r.at(Fator).toDouble();
        saida.push_back(std::move(l));
    }
    if (!mais) leitura_.reset();
    return mais;
}

std::unique_ptr<LeitorEstoque> AbrirEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                            const QString& texto) {
    const QString kind = tipo == QLatin1String("I") || tipo == QLatin1String("T") ? tipo : QStringLiteral("M");
    if (origem == OrigemEstoque::Transferencias && kind == QLatin1String("T"))
        return std::make_unique<LeitorEstoque>(origem, kind, nullptr);
    // Search texts longer than any searched column cannot match.
    QString t = texto.trimmed();
    if (origem != OrigemEstoque::Saidas) t = t.left(60);
    QVariantMap p;
    if (!t.isEmpty()) p.insert(QStringLiteral("T"), t);
    return std::make_unique<LeitorEstoque>(origem, kind, dm.AbrirParcial(consulta(origem, kind, !t.isEmpty()), p));
}

std::vector<LinhaEstoque> PesquisarEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                           const QString& texto) {
    std::vector<LinhaEstoque> v;
    const auto leitor = AbrirEstoque(dm, origem, tipo, texto);
    while (leitor->ler(1000, v)) {
    }
    return v;
}

QString FornecedorDoLote(data::TDatacliente& dm, const QString& tipo, const QString& codigo, const QString& lote) {
    // Entries and inventory rows of the same kind only: a medicine code may equal a DCB.
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT FIRST 1 X.CNPJ FROM ("
                       "SELECT H.DATARECEBIMENTO AS DATA, H.CNPJFORNECEDOR AS CNPJ "
                       "FROM ITENSENTRADACONTROLADOS I JOIN ENTRADACONTROLADOS H ON H.SEQUENCIAL = I.SEQUENCIALENTRADA "
                       "WHERE I.TIPO = :TIPO AND I.CODIGOPRODUTO = :COD AND I.LOTE = :LOTE "
                       "AND COALESCE(H.CNPJFORNECEDOR, '') <> '' "
                       "UNION ALL "
                       "SELECT D.DATA, D.CNPJFORNECEDOR FROM DATAINVENTARIO D "
                       "WHERE D.TIPO = :TIPO AND D.CODIGO = :COD AND D.LOTE = :LOTE "
                       "AND COALESCE(D.CNPJFORNECEDOR, '') <> '') X "
                       "ORDER BY X.DATA DESC NULLS LAST"),
        {{"TIPO", tipo}, {"COD", codigo}, {"LOTE", lote}});
    return linhas.empty() ? QString() : ExtraiNumero(linhas.front().at(0).toString());
}

}  // namespace movements
