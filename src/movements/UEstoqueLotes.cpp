/*
 * Loads every non-zero stock row of one kind ("I", "T" or, for any other kind, medicines) into
 * memory, sorts it into the database's name and batch order, and answers each search with a list
 * of matching row indexes read through a paging LeitorEstoque. PesquisaEstoque keeps one loaded
 * set per kind in carregados_ and, on every search, compares the stored table summary with a fresh
 * one, reading the rows again only when they differ. Readers share ownership of the loaded set, so
 * a reload leaves readers opened earlier with the rows they started on. AbrirEstoque and
 * PesquisarEstoque use a search object that keeps nothing afterwards.
 */
#include "movements/UEstoqueLotes.h"

#include "common/Texto.h"
#include "data/PesquisaMemoria.h"
#include "data/UDatacliente.h"

#include <algorithm>

namespace movements {

namespace {

// Name shown for products: product and presentation.
const char* const kNomeProduto = "TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, ''))";

// Every load reads CODIGO, REGISTRO, NOME, CLASSE, LABORATORIO (code) or FATOR, LOTE, QUANTIDADE and,
// for products, the stock row's product code, in this order.
enum Coluna { Codigo, Registro, Nome, Classe, LaboratorioOuFator, Lote, Quantidade, CodigoEstoque };

// Every stock row of a kind with a non-zero quantity, in no order.
QString consulta(OrigemEstoque origem, const QString& tipo) {
    const bool saidas = origem == OrigemEstoque::Saidas;
    if (tipo == QLatin1String("I")) {
        // For prescriptions the DCB is trimmed before the length test. Values of five or more
        // characters are taken as they are, and shorter ones are left-padded with zeros to five,
        // so "123" becomes "00123".
        const QString dcb = saidas ? QStringLiteral("TRIM(I.DCB)") : QStringLiteral("I.DCB");
        return QStringLiteral(
                   "SELECT I.DCB AS CODIGO, CASE WHEN CHAR_LENGTH(%1) >= 5 THEN %1 ELSE LPAD(%1, 5, '0') END "
                   "AS REGISTRO, I.INSUMO AS NOME, I.CLASSETERAPEUTICA AS CLASSE, COALESCE(I.FATORCORRECAO, 1) "
                   "AS FATOR, E.LOTE, E.QUANTIDADE FROM INSUMOS I JOIN ESTOQUEINSUMO E ON E.CODIGOINSUMO = I.DCB "
                   "WHERE E.QUANTIDADE <> 0")
            .arg(dcb);
    }
    // Prescriptions show a transformed product by its own registration and name.
    const bool produto = saidas && tipo == QLatin1String("T");
    // "T" reads the transformation stock; every other product kind reads the ANVISA stock.
    const QString estoque =
        tipo == QLatin1String("T") ? QStringLiteral("ESTOQUETRANSFORMACAO") : QStringLiteral("ESTOQUEANVISA");
    // Only "T" rows on prescriptions take the product's REGMS and its bare PRODUTO. Every other
    // product row takes the stock row's REGISTROMS and the name with presentation.
    const QString registro = produto ? QStringLiteral("P.REGMS") : QStringLiteral("E.REGISTROMS");
    const QString nome = produto ? QStringLiteral("P.PRODUTO") : QLatin1String(kNomeProduto);
    return QStringLiteral(
               "SELECT P.CODIGO, %1 AS REGISTRO, %2 AS NOME, P.CLASSETERAPEUTICA AS CLASSE, P.LABORATORIO, "
               "E.LOTE, E.QUANTIDADE, E.CODIGOPRODUTO FROM PRODUTOS P JOIN %3 E ON E.CODIGOPRODUTO = P.CODIGO "
               "WHERE E.QUANTIDADE <> 0")
        .arg(registro, nome, estoque);
}

// These are the tables that consulta and ler read for each kind, so a committed change to any of
// them changes the summary. Raw materials leave out LABORATORIOS because their rows read no
// laboratory.
data::AssinaturaTabelas assinaturaDoTipo(data::TDatacliente& dm, const QString& tipo) {
    if (tipo == QLatin1String("I")) return data::AssinaturaTabelas::ler(dm, {"ESTOQUEINSUMO", "INSUMOS"});
    if (tipo == QLatin1String("T"))
        return data::AssinaturaTabelas::ler(dm, {"ESTOQUETRANSFORMACAO", "PRODUTOS", "LABORATORIOS"});
    return data::AssinaturaTabelas::ler(dm, {"ESTOQUEANVISA", "PRODUTOS", "LABORATORIOS"});
}

// Only prescriptions pass aparar as true, so only they trim the texts they read.
QString texto(const QVariant& v, bool aparar) {
    const QString s = v.toString();
    return aparar ? s.trimmed() : s;
}

}  // namespace

// The rows of a kind as read, with what a search text is matched against.
struct EstoqueCarregado {
    // Kept in a vector parallel to linhas: index i of chaves always describes row i, before and
    // after the sort.
    struct Chaves {
        QString nomeLido;  // as read, for the order
        QString nome;      // upper-cased as the database does; empty when NULL
        bool nomeNulo = false;
        QString lote;      // upper-cased
        QString codigo;    // the stock row's product code or the DCB, as stored
        QString registro;  // as stored (the padded DCB for raw materials)
    };
    data::AssinaturaTabelas assinatura;
    std::vector<LinhaEstoque> linhas;  // in name and batch order
    std::vector<Chaves> chaves;        // of the same rows

    static std::shared_ptr<const EstoqueCarregado> ler(data::TDatacliente& dm, OrigemEstoque origem,
                                                       const QString& tipo, data::AssinaturaTabelas assinatura);
    bool confere(size_t i, const QString& t, const QString& maiusculo, OrigemEstoque origem, bool insumo) const;
};

std::shared_ptr<const EstoqueCarregado> EstoqueCarregado::ler(data::TDatacliente& dm, OrigemEstoque origem,
                                                              const QString& tipo, data::AssinaturaTabelas assinatura) {
    auto e = std::make_shared<EstoqueCarregado>();
    // The summary is read before the rows: a change committed meanwhile makes the next search read
    // them again.
    e->assinatura = std::move(assinatura);
    const auto linhas = dm.Consultar(consulta(origem, tipo));
    const bool insumo = tipo == QLatin1String("I");
    // Laboratory names are read once into a map keyed by code instead of being joined per row.
    std::map<qint64, QString> laboratorios;
    if (!insumo) {
        for (const fb::Row& r : dm.Consultar(QStringLiteral("SELECT CODIGO, NOME FROM LABORATORIOS")))
            laboratorios.emplace(r.at(0).toLongLong(), r.at(1).toString());
    }
    const bool saidas = origem == OrigemEstoque::Saidas;
    std::vector<LinhaEstoque> lidas;
    std::vector<Chaves> chaves;
    lidas.reserve(linhas.size());
    chaves.reserve(linhas.size());
    for (const fb::Row& r : linhas) {
        LinhaEstoque l;
        l.tipo = tipo;
        l.codigo = texto(r.at(Codigo), saidas);
        const QString registro = r.at(Registro).toString();
        // Prescriptions keep the registration as stored; the other screens its digits.
        l.registro = saidas || insumo ? (saidas ? registro.trimmed() : registro) : ExtraiNumero(registro);
        l.nome = texto(r.at(Nome), saidas);
        l.classe = texto(r.at(Classe), saidas);
        if (insumo) {
            // For "I" the fourth column is FATOR, already COALESCEd to 1 in the query, so a NULL
            // factor reads as 1.
            l.fatorCorrecao = r.at(LaboratorioOuFator).toDouble();
        } else if (!r.at(LaboratorioOuFator).isNull()) {
            const auto lab = laboratorios.find(r.at(LaboratorioOuFator).toLongLong());
            if (lab != laboratorios.end()) l.laboratorio = texto(lab->second, saidas);
        }
        l.lote = r.at(Lote).toString();
        l.quantidade = fb::toDecimal(r.at(Quantidade), 6);
        Chaves k;
        // The keys keep the values as stored, not as shown. A NULL name is flagged apart from an
        // empty one, name and batch are upper-cased for contains matching, and codigo is the DCB
        // for "I" or the stock row's CODIGOPRODUTO otherwise.
        k.nomeNulo = r.at(Nome).isNull();
        k.nomeLido = r.at(Nome).toString();
        k.nome = data::MaiusculasBanco(k.nomeLido);
        k.lote = data::MaiusculasBanco(l.lote);
        k.codigo = r.at(insumo ? Codigo : CodigoEstoque).toString();
        k.registro = registro;
        lidas.push_back(std::move(l));
        chaves.push_back(std::move(k));
    }
    // The database's order by name and batch (no name first); code and registration settle ties.
    std::vector<int> ordem(lidas.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = static_cast<int>(i);
    std::sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const Chaves& x = chaves[static_cast<size_t>(a)];
        const Chaves& y = chaves[static_cast<size_t>(b)];
        // When exactly one name is NULL, that row sorts first.
        if (x.nomeNulo != y.nomeNulo) return x.nomeNulo;
        if (const int c = data::CompararComoBanco(x.nomeLido, y.nomeLido); c) return c < 0;
        if (const int c = data::CompararComoBanco(lidas[size_t(a)].lote, lidas[size_t(b)].lote); c) return c < 0;
        // Ties on name and batch fall to a plain case-sensitive comparison of code, then
        // registration, so the order does not depend on how the rows arrived.
        if (const int c = QString::compare(x.codigo, y.codigo); c) return c < 0;
        return QString::compare(x.registro, y.registro) < 0;
    });
    e->linhas.reserve(lidas.size());
    e->chaves.reserve(lidas.size());
    for (const int i : ordem) {
        e->linhas.push_back(std::move(lidas[static_cast<size_t>(i)]));
        e->chaves.push_back(std::move(chaves[static_cast<size_t>(i)]));
    }
    return e;
}

// Name and batch match when they contain the upper-cased text; registration and code match when
// they start with the raw text. For a raw material with DCB "123", typing "001" matches its
// registration "00123" on every screen, while "12" matches only through the DCB, so only on losses
// and transfers.
bool EstoqueCarregado::confere(size_t i, const QString& t, const QString& maiusculo, OrigemEstoque origem,
                               bool insumo) const {
    const Chaves& k = chaves[i];
    if (k.nome.contains(maiusculo) || k.lote.contains(maiusculo) || k.registro.startsWith(t)) return true;
    // Raw materials match the DCB itself on losses and transfers only.
    return insumo ? origem != OrigemEstoque::Saidas && k.codigo.startsWith(t) : k.codigo.startsWith(t);
}

// The width 5 is the same one the "I" query gives REGISTRO with LPAD.
QString RegistroInsumo(const QString& dcb) {
    return Preenchezeros(dcb, 5);
}

LeitorEstoque::LeitorEstoque(std::shared_ptr<const EstoqueCarregado> estoque, std::vector<int> linhas)
    : estoque_(std::move(estoque)), linhas_(std::move(linhas)) {}

// Hands out up to n of the matching indexes from proxima_ onward; a negative n takes none. With
// 2500 matches and n = 1000, the calls return true, true, then append the last 500 and return
// false. Once the last row is out, the reader drops the shared rows, and any later call returns
// false at once. A reader built with no rows does the same on its first call.
bool LeitorEstoque::ler(int n, std::vector<LinhaEstoque>& saida) {
    if (!estoque_) return false;
    const size_t fim = std::min(linhas_.size(), proxima_ + static_cast<size_t>(std::max(n, 0)));
    saida.reserve(saida.size() + (fim - proxima_));
    for (; proxima_ < fim; ++proxima_) saida.push_back(estoque_->linhas[static_cast<size_t>(linhas_[proxima_])]);
    if (proxima_ < linhas_.size()) return true;
    estoque_.reset();
    return false;
}

std::unique_ptr<LeitorEstoque> PesquisaEstoque::abrir(data::TDatacliente& dm, const QString& tipo,
                                                      const QString& texto) {
    // Any kind other than "I" or "T" is searched as medicines ("M").
    const QString kind = tipo == QLatin1String("I") || tipo == QLatin1String("T") ? tipo : QStringLiteral("M");
    if (origem_ == OrigemEstoque::Transferencias && kind == QLatin1String("T"))
        return std::make_unique<LeitorEstoque>(nullptr, std::vector<int>{});
    // operator[] creates an empty entry on the first search of a kind, which the test below then
    // fills.
    auto& carregado = carregados_[kind];
    auto assinatura = assinaturaDoTipo(dm, kind);
    // The summary is read from the database on every search. Resetting drops only this map's
    // reference before the new read; readers opened earlier keep the old rows through their own
    // pointers.
    if (!carregado || !(carregado->assinatura == assinatura)) {
        carregado.reset();
        carregado = EstoqueCarregado::ler(dm, origem_, kind, std::move(assinatura));
    }
    // Search texts longer than any searched column cannot match.
    QString t = texto.trimmed();
    if (origem_ != OrigemEstoque::Saidas) t = t.left(60);
    std::vector<int> linhas;
    const size_t total = carregado->linhas.size();
    // An empty or blank text lists every loaded row in the stored order.
    if (t.isEmpty()) {
        linhas.resize(total);
        for (size_t i = 0; i < total; ++i) linhas[i] = static_cast<int>(i);
    } else {
        // The text is upper-cased once per search, not once per row.
        const QString maiusculo = data::MaiusculasBanco(t);
        const bool insumo = kind == QLatin1String("I");
        for (size_t i = 0; i < total; ++i) {
            if (carregado->confere(i, t, maiusculo, origem_, insumo)) linhas.push_back(static_cast<int>(i));
        }
    }
    return std::make_unique<LeitorEstoque>(carregado, std::move(linhas));
}

// Uses the same kind mapping as abrir. It is true when the kind was never loaded or when the
// database's summary differs from the kept one, which costs one summary read per call.
bool PesquisaEstoque::desatualizada(data::TDatacliente& dm, const QString& tipo) const {
    const QString kind = tipo == QLatin1String("I") || tipo == QLatin1String("T") ? tipo : QStringLiteral("M");
    if (origem_ == OrigemEstoque::Transferencias && kind == QLatin1String("T")) return false;
    const auto c = carregados_.find(kind);
    return c == carregados_.end() || !c->second || !(c->second->assinatura == assinaturaDoTipo(dm, kind));
}

std::unique_ptr<LeitorEstoque> AbrirEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                            const QString& texto) {
    // The search object ends with this call; the returned reader keeps the loaded rows alive on
    // its own.
    PesquisaEstoque p(origem);
    return p.abrir(dm, tipo, texto);
}

std::vector<LinhaEstoque> PesquisarEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                           const QString& texto) {
    std::vector<LinhaEstoque> v;
    const auto leitor = AbrirEstoque(dm, origem, tipo, texto);
    // ler appends even on the call that returns false, so the last page is never lost.
    while (leitor->ler(1000, v)) {
    }
    return v;
}

// Takes the CNPJ from the newest dated row across entries (dated by receipt) and inventory, with
// undated rows last and rows without a CNPJ excluded. Only the digits are returned, and the result
// is empty when no row qualifies.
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
