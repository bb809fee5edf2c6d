/*
 * Turns a read NF-e into import rows, one per batch of each importable item, and holds the rules
 * the import window applies to those rows before they become entry items. ImportarNFe reads the
 * file, puts the recipient and repeated-invoice questions to the callback, then looks up each
 * item's product and class. Status, AtualizarClasseDistinta and ContarInconsistencias judge the
 * rows as the user edits them. ItensParaEntrada and ValidarTransferencia turn the selected rows
 * into ItemEntrada values, the latter through the same ValidarLancamento check a typed item goes
 * through, and GarantirFornecedor inserts the supplier in its own transaction.
 */
#include "movements/UImportaXML.h"

#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"
#include "movements/URegrasEntradas.h"

#include <algorithm>
#include <set>

namespace movements {

namespace {

// Only the digits count, so a formatted registration passes when it holds exactly 13 digits and
// the first is 1; twelve digits, or thirteen starting with 2, fail.
bool registroValido(const QString& r) {
    const QString d = ExtraiNumero(r);
    return d.size() == 13 && d.startsWith(QLatin1Char('1'));
}

}  // namespace

// The checks run in a fixed order and the first failure wins, so a row that is both unregistered
// and without class reports only NaoCadastrado; an unselected row is never judged further.
StatusLinha Status(const LinhaImportacao& l) {
    if (!l.Selecionar) return StatusLinha::NaoSelecionada;
    if (!l.ProdutoCadastrado) return StatusLinha::NaoCadastrado;
    if (!registroValido(l.RegistroMS)) return StatusLinha::RegistroInvalido;
    if (l.ClasseTerapeutica.isEmpty()) return StatusLinha::SemClasse;
    if (l.ClasseTerapeuticaDistinta) return StatusLinha::ClassesDistintas;
    return StatusLinha::Ok;
}

QString TextoStatus(StatusLinha s) {
    switch (s) {
        case StatusLinha::NaoSelecionada:
            return QStringLiteral("Status do Produto");
        case StatusLinha::NaoCadastrado:
            return QStringLiteral("Produto não cadastrado. Clique no botão NOVO MEDICAMENTO para cadastrar.");
        case StatusLinha::RegistroInvalido:
            return QStringLiteral("Produto com Registro MS inválido ou sem preencher");
        case StatusLinha::SemClasse:
            return QStringLiteral("Selecione a classe terapêutica do produto");
        case StatusLinha::ClassesDistintas:
            return QStringLiteral("Mesmo REGISTRO MS com classes terapêuticas distintas");
        case StatusLinha::Ok:
            return QStringLiteral("Produto OK");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

// The first 8 digits are the company root shared by its branches. A recipient shorter than 8
// characters, such as the empty CNPJ of an invoice sent to a CPF, always gives "C".
QString TipoEntradaNFe(const NotaNFe& n) {
    if (n.cnpjDestinatario.size() >= 8 && n.cnpjEmitente.left(8) == n.cnpjDestinatario.left(8))
        return QStringLiteral("T");
    return QStringLiteral("C");
}

// The saved row's class counts only when that row is selected. Other rows of the same registration
// with a class make `outras` true whatever their selection, but only selected ones add a class.
// Example: saved selected "Controlado" and another selected "Antimicrobiano" gives two classes, so
// every row of the registration is flagged, including rows with no class. If the other row is
// unselected the set holds one class and the flags are cleared. With no other row the flags stay
// as they were.
void AtualizarClasseDistinta(std::vector<LinhaImportacao>& linhas, int indice) {
    if (indice < 0 || indice >= int(linhas.size())) return;
    const LinhaImportacao& salva = linhas[size_t(indice)];
    if (salva.ClasseTerapeutica.isEmpty()) return;
    std::set<QString> classes;
    bool outras = false;
    if (salva.Selecionar) classes.insert(salva.ClasseTerapeutica);
    for (const auto& l : linhas) {
        if (l.NumItem == salva.NumItem || l.RegistroMS != salva.RegistroMS || l.ClasseTerapeutica.isEmpty()) continue;
        outras = true;
        if (l.Selecionar) classes.insert(l.ClasseTerapeutica);
    }
    if (!outras) return;
    const bool distintas = classes.size() > 1;
    const QString registro = salva.RegistroMS;
    for (auto& l : linhas)
        if (l.RegistroMS == registro) l.ClasseTerapeuticaDistinta = distintas;
}

// Status yields one value per row, so a row with several problems still adds one.
int ContarInconsistencias(const std::vector<LinhaImportacao>& linhas) {
    int n = 0;
    for (const auto& l : linhas) {
        const StatusLinha s = Status(l);
        if (s != StatusLinha::NaoSelecionada && s != StatusLinha::Ok) ++n;
    }
    return n;
}

std::optional<Recusa> ValidarEdicao(const LinhaImportacao& l, const QString& classeRegistrada) {
    // The recorded class is a code and is compared through NomeClasse against the row's class
    // name; an empty value on either side skips this check, and it is made before the batch check.
    if (!l.ClasseTerapeutica.isEmpty() && !classeRegistrada.isEmpty() &&
        NomeClasse(classeRegistrada) != l.ClasseTerapeutica)
        return Recusa{QStringLiteral("ClasseTerapeutica"),
                      QStringLiteral("O registro MS %1 já está cadastrado com a classe terapêutica %2")
                          .arg(l.RegistroMS, NomeClasse(classeRegistrada))};
    if (l.Lote.trimmed().isEmpty())
        return Recusa{QStringLiteral("Lote"), QStringLiteral("O campo LOTE não pode estar em branco!!!")};
    return std::nullopt;
}

// Unselected rows are skipped. The unit becomes "Cx" only for "Caixa" and "Fr" for anything else,
// the class keeps its first letter ("Controlado" gives "C"), the registration keeps only digits
// and the batch is trimmed.
std::vector<ItemEntrada> ItensParaEntrada(const std::vector<LinhaImportacao>& linhas) {
    std::vector<ItemEntrada> itens;
    for (const auto& l : linhas) {
        if (!l.Selecionar) continue;
        ItemEntrada it;
        it.Tipo = l.Tipo;
        it.CodigoProduto = l.CodigoProduto;
        it.Produto = l.Produto;
        it.RegistroMS = ExtraiNumero(l.RegistroMS);
        it.Lote = l.Lote.trimmed();
        it.Vencimento = l.Vencimento;
        it.Quantidade = l.Quantidade;
        it.UnidadeMedida = l.UnidadeMedida == QLatin1String("Caixa") ? QStringLiteral("Cx") : QStringLiteral("Fr");
        it.ClasseTerapeutica = l.ClasseTerapeutica.left(1);
        itens.push_back(it);
    }
    return itens;
}

TransferenciaImportacao ValidarTransferencia(const std::vector<LinhaImportacao>& linhas) {
    // An invoice may list one batch on two lines (a sold line and a free one): they become one
    // item with the summed quantity, as the pharmacist would type it. A batch with two expiry
    // dates stays on two rows, and the second is refused.
    std::vector<std::pair<size_t, LinhaImportacao>> selecionadas;
    // Rows merge only when type, product code, trimmed batch ignoring case, expiry, unit and class
    // all agree; a row with an empty product code never merges. The pair keeps the first row's
    // index, so a refusal of a merged item points to its first line, and the sum goes into the
    // stored copy, leaving `linhas` untouched.
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (!linhas[i].Selecionar) continue;
        const LinhaImportacao& l = linhas[i];
        auto mesmoLote = [&l](const std::pair<size_t, LinhaImportacao>& s) {
            return s.second.Tipo == l.Tipo && s.second.CodigoProduto == l.CodigoProduto &&
                   s.second.Lote.trimmed().compare(l.Lote.trimmed(), Qt::CaseInsensitive) == 0 &&
                   s.second.Vencimento == l.Vencimento && s.second.UnidadeMedida == l.UnidadeMedida &&
                   s.second.ClasseTerapeutica == l.ClasseTerapeutica;
        };
        auto igual = std::find_if(selecionadas.begin(), selecionadas.end(), mesmoLote);
        if (!l.CodigoProduto.isEmpty() && igual != selecionadas.end()) {
            igual->second.Quantidade += l.Quantidade;
            continue;
        }
        selecionadas.emplace_back(i, l);
    }
    TransferenciaImportacao t;
    for (const auto& [i, linha] : selecionadas) {
        // Each merged row goes through ItensParaEntrada alone, so its conversion matches the one
        // used outside transfers.
        const ItemEntrada it = ItensParaEntrada({linha}).front();
        LancamentoItem l;
        l.tipo = it.Tipo;
        l.temSelecao = true;
        l.codigo = it.CodigoProduto;
        l.produto = it.Produto;
        l.registroDigitado = FormataRegistroMS(it.RegistroMS);
        l.lote = it.Lote;
        // The packs field keeps whole packs, as when the quantity is typed.
        l.quantidade = TruncarQuantidade(it.Quantidade);
        l.unidade = it.UnidadeMedida;
        l.vencimento = it.Vencimento;
        l.classe = it.ClasseTerapeutica;
        // Each item is checked against those accepted before it, so a conflict with an earlier row
        // is seen. The first refusal clears every accepted item and stops, leaving the remaining
        // rows unchecked.
        ResultadoLancamento r = ValidarLancamento(l, t.itens);
        if (r.recusa) {
            t.recusa = r.recusa;
            t.linha = int(i);
            t.itens.clear();
            return t;
        }
        t.itens.push_back(r.item);
    }
    return t;
}

ProdutoImportado ConsultarProdutoImportado(data::TDatacliente& dm, bool bancoCompartilhado, const QString& codigo) {
    ProdutoImportado p;
    // A database shared with the pharmacy management software keeps the SNGPC unit apart.
    const QString unidade = bancoCompartilhado ? QStringLiteral("P.UNIDADESNGPC") : QStringLiteral("P.UNIDADEMEDIDA");
    // The unit column is one of two fixed names, never user text. LOTES counts the product's rows
    // in ESTOQUEANVISA.
    const auto r = dm.Consultar(
        QStringLiteral(
            "SELECT TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, '')) AS NOME, %1 AS UNIDADE, "
            "(SELECT COUNT(*) FROM ESTOQUEANVISA E WHERE E.CODIGOPRODUTO = P.CODIGO) AS LOTES "
            "FROM PRODUTOS P WHERE P.CODIGO = :C")
            .arg(unidade),
        {{"C", codigo}});
    // Set before the look-up, so an unregistered product still shows "Caixa"; only a stored unit
    // that trims to exactly "Fr" gives "Frasco".
    p.unidade = QStringLiteral("Caixa");
    if (r.empty()) return p;
    p.cadastrado = true;
    p.nome = r.front().value("NOME").toString();
    if (r.front().value("UNIDADE").toString().trimmed() == QLatin1String("Fr")) p.unidade = QStringLiteral("Frasco");
    p.temEstoque = r.front().value("LOTES").toInt() > 0;
    return p;
}

std::optional<QString> PerguntaOutroCnpj(const NotaNFe& n, const QString& cnpjFarmacia) {
    // No question only when the invoice names a CNPJ equal to the pharmacy CNPJ reduced to digits;
    // an invoice without a CNPJ always asks and shows the formatted CPF instead.
    if (!n.cnpjDestinatario.isEmpty() && n.cnpjDestinatario == ExtraiNumero(cnpjFarmacia)) return std::nullopt;
    const QString destinatario =
        n.cnpjDestinatario.isEmpty() ? FormataCpf(n.cpfDestinatario) : FormataCnpj(n.cnpjDestinatario);
    return QStringLiteral(
               "Este XML foi emitido para um CNPJ diferente do CNPJ cadastrado no SNGPC!!!\n"
               "CNPJ cadastrado no SNGPC   : %1\nCNPJ cadastrado no Arq.XML: %2\n\nDeseja Continuar?")
        .arg(cnpjFarmacia, destinatario);
}

std::optional<QString> PerguntaNotaRepetida(data::TDatacliente& dm, const NotaNFe& n) {
    const auto data = NotaJaCadastrada(dm, n.cnpjEmitente, n.nNF);
    // NotaJaCadastrada gives the stored invoice's date when the supplier CNPJ and number are
    // already stored; that date goes into the message as dd/MM/yyyy.
    if (!data) return std::nullopt;
    return QStringLiteral(
               "Já foi cadastrada uma nota com o mesmo número e CNPJ do fornecedor com data de %1!!!\n"
               "Deseja Continuar?")
        .arg(data->toString(QStringLiteral("dd/MM/yyyy")));
}

ResultadoImportacao ImportarNFe(data::TDatacliente& dm, bool bancoCompartilhado, const QString& cnpjFarmacia,
                                const QByteArray& conteudo, const Perguntar& perguntar, const Progresso& progresso) {
    ResultadoImportacao r;
    LeituraNFe leitura = LerNFe(conteudo);
    r.nota = leitura.nota;
    // An unreadable header returns before any question or look-up, with only the reader's error.
    if (!leitura.cabecalhoLido) {
        r.erro = leitura.erro;
        return r;
    }
    // Each question stops the import when answered No, with `cancelado` set and no rows;
    // `cabecalho` becomes true only after both pass.
    if (const auto p = PerguntaOutroCnpj(r.nota, cnpjFarmacia); p && !perguntar(*p)) {
        r.cancelado = true;
        return r;
    }
    if (const auto p = PerguntaNotaRepetida(dm, r.nota); p && !perguntar(*p)) {
        r.cancelado = true;
        return r;
    }
    r.cabecalho = true;
    r.dataNota = r.nota.dhEmi.isValid() ? r.nota.dhEmi : dm.DataServidor();
    r.tipoEntrada = TipoEntradaNFe(r.nota);
    const int total = int(r.nota.itens.size());
    int atual = 0;
    for (const auto& item : r.nota.itens) {
        // Every item advances the progress, skipped ones too, so the count reaches `total`.
        if (progresso) progresso(++atual, total);
        if (!ItemImportavel(item)) continue;
        const ProdutoImportado prod = ConsultarProdutoImportado(dm, bancoCompartilhado, item.cEAN);
        // The registration is cut to 13 digits and its class looked up once per item, shared by
        // all its batches.
        const QString registro = ExtraiNumero(item.cProdANVISA).left(13);
        const QString classe = NomeClasse(ClasseDoRegistro(dm, registro));
        for (const auto& lote : item.rastros) {
            LinhaImportacao l;
            // Numbers run from 1 across all rows of the invoice, not per item, and are what
            // AtualizarClasseDistinta uses to skip the saved row.
            l.NumItem = int(r.linhas.size()) + 1;
            // Only a registered product that already has batches in stock starts selected.
            l.Selecionar = prod.cadastrado && prod.temEstoque;
            l.CodigoProduto = item.cEAN.left(20);
            l.RegistroMS = registro;
            l.Produto = (prod.cadastrado ? prod.nome : item.xProd).left(100);
            l.Lote = lote.nLote.left(20);
            l.Quantidade = lote.qLote;
            l.UnidadeMedida = prod.unidade;
            l.Vencimento = lote.dVal;
            // Any other class becomes empty, so such a row reports SemClasse once selected.
            l.ClasseTerapeutica =
                classe == QLatin1String("Antimicrobiano") || classe == QLatin1String("Controlado") ? classe : QString();
            l.ProdutoCadastrado = prod.cadastrado;
            r.linhas.push_back(l);
        }
    }
    // Copied even when rows were read, so a reading that stopped midway keeps both its rows and
    // the reason.
    r.erro = leitura.erro;
    return r;
}

void GarantirFornecedor(data::TDatacliente& dm, const QString& cnpj, const QString& nomeFantasia,
                        const QString& razaoSocial) {
    const QString digitos = ExtraiNumero(cnpj);
    // The look-up and the insert share one transaction, committed also when the supplier already
    // exists. The new code comes from the generator before the insert, and both names are cut to
    // 50 characters.
    fb::Transaction t(dm.IBVordane());
    fb::Statement s(t, QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CGC = :C"));
    s.set("C", digitos);
    const bool existe = s.scalar().toInt() > 0;
    if (!existe) {
        fb::Statement g(t, QStringLiteral("SELECT GEN_ID(GEN_FORNECEDORES_ID, 1) FROM RDB$DATABASE"));
        const qint64 codigo = g.scalar().toLongLong();
        data::GravarRegistro(t, QStringLiteral("FORNECEDORES"),
                             {{"CODIGO", codigo},
                              {"CGC", digitos},
                              {"NOME", nomeFantasia.left(50)},
                              {"RAZAOSOCIAL", razaoSocial.left(50)}},
                             {QStringLiteral("CODIGO")}, data::Gravacao::Incluir);
    }
    t.commit();
}

}  // namespace movements
