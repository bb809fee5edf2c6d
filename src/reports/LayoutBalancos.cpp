// Layouts of the balances (BSPO, BMPO), the monthly notification reports and the book.
#include "reports/LayoutRelatorios.h"
#include "reports/engine/Listagem.h"

#include <memory>

namespace reports {

namespace {

// Formats a database decimal with the given number of decimal places by passing it through a
// QVariant to Numero.
QString num(const fb::Decimal& d, int casas) {
    return Numero(fb::toVariant(d), casas);
}
// Draws a checkbox: "( X )" when set, otherwise the same width with spaces.
QString marca(bool x) {
    return x ? QStringLiteral("( X )") : QStringLiteral("(   )");
}
// Alignment shorthands used in the column lists: D right-aligns numbers and C centers text.
const auto D = Qt::AlignRight;
const auto C = Qt::AlignHCenter;
// Row height used by every table detail band in this file, both for the band itself and for
// PintarCelulas.
constexpr double L = 11;

const QString kTituloBSPO =
    QStringLiteral("BALANÇO DE SUBSTÂNCIAS PSICOATIVAS E OUTRAS SUJEITAS A CONTROLE ESPECIAL - BSPO");
const QString kTituloBMPO =
    QStringLiteral("BALANÇO DE MEDICAMENTOS PSICOATIVOS E OUTROS SUJEITOS A CONTROLE ESPECIAL - BMPO");

// Periodicity line for BSPO pages, with annual first: t 0 marks ANUAL and 1 to 4 mark that
// quarter, so t = 2 gives only the "2 °" box as "( X )"; a value outside 0..4 leaves every box
// empty.
QString linhaPeriodoBSPO(int t) {
    return QStringLiteral("ANUAL ") + marca(t == 0) + QStringLiteral("   -    TRIMESTRAL: 1° ") + marca(t == 1) +
           QStringLiteral("     2 ° ") + marca(t == 2) + QStringLiteral("      3° ") + marca(t == 3) +
           QStringLiteral("      4° ") + marca(t == 4);
}
// Same marks as the BSPO line but with the quarters first and ANUAL last. The ANUAL box is written
// inline with a two-space empty form "(  )" rather than through marca.
QString linhaPeriodoBMPO(int t) {
    return QStringLiteral("PERIODICIDADE : TRIMESTRAL: 1° ") + marca(t == 1) + QStringLiteral("     2 ° ") +
           marca(t == 2) + QStringLiteral("      3° ") + marca(t == 3) + QStringLiteral("      4° ") + marca(t == 4) +
           QStringLiteral("   -   ANUAL ") + (t == 0 ? QStringLiteral("( X )") : QStringLiteral("(  )"));
}

struct Rotulo {
    QString rotulo, valor;
};

// Label and value on one line, the label in bold.
void campo(Pintor& p, double x, double y, double w, const QString& rotulo, const QString& valor, double tam = 8.5) {
    p.texto(x, y, w, 13, rotulo, Qt::AlignLeft | Qt::AlignVCenter, tam, true);
    // The value starts after the bold label's measured width plus two spaces, at the same size, so
    // it never overlaps the label; its box shrinks by that same width.
    const double lr = p.larguraTexto(rotulo + QStringLiteral("  "), tam, true);
    p.texto(x + lr, y, w - lr, 13, valor, Qt::AlignLeft | Qt::AlignVCenter, tam);
}

// The cover of both balances.
Banda capa(std::shared_ptr<const Empresa> e, const QString& titulo, int ano, int trimestre, const Periodo& per,
           const QDate& hoje, bool bspo) {
    // The lambda captures by value, so the shared Empresa and the strings stay alive for as long
    // as the band does. The "y +=" inside call arguments moves the cursor before each call, so
    // following y gives the layout: title at 40, company box 80–180, form box 211–267, responsible
    // box 297–369, receipt box 413–493.
    return Banda{
        760, [=](Pintor& p, const Contexto& c) {
            const double w = p.largura();
            double y = 0;
            campo(p, 0, y, w, QStringLiteral("Secretaria de Saúde:"), e->secretariaSaude);
            campo(p, 0, y += 15, w, QStringLiteral("Vigilância Sanitária:"), e->vigilanciaSanitaria);
            p.paragrafo(0, y += 25, w, 30, titulo, 11, true, Qt::AlignHCenter | Qt::AlignVCenter);
            y += 40;
            p.retangulo(0, y, w, 100);
            campo(p, 6, y + 4, w - 12, QStringLiteral("Razão Social"), e->razaoSocial);
            campo(p, 6, y + 20, w - 12, QStringLiteral("Endereço"), e->enderecoCompleto());
            campo(p, 6, y + 36, w / 2, QStringLiteral("C.N.P.J."), e->cgc);
            campo(p, 6, y + 52, w / 2, QStringLiteral("Telefone"), e->telefone);
            campo(p, w / 2, y + 52, w / 2 - 6, QStringLiteral("FAX"), e->fax);
            campo(p, 6, y + 68, w - 12, QStringLiteral("Número da Licença de Funcionamento"), e->numeroLicenca);
            // Only BSPO fills the fifth line of the 100-tall company box; for BMPO that line stays
            // blank.
            if (bspo) campo(p, 6, y + 84, w - 12, QStringLiteral("Referência a(s) Portaria(s) n°:"), e->portariaBspo);
            y += 115;
            p.texto(0, y, w, 14, QStringLiteral("IDENTIFICAÇÃO DO FORMULÁRIO"), C | Qt::AlignVCenter, 9, true);
            p.retangulo(0, y += 16, w, 56);
            campo(p, 6, y + 4, w / 2, QStringLiteral("Balanço: Exercício"), QString::number(ano));
            // Trimestre 0 marks Anual; any other value marks Trimestral.
            p.texto(w / 2, y + 4, w / 2 - 6, 13,
                    trimestre == 0 ? QStringLiteral("Anual ( X )      Trimestral (   )")
                                   : QStringLiteral("Anual (   )      Trimestral ( X )"),
                    Qt::AlignLeft | Qt::AlignVCenter, 8.5);
            campo(p, 6, y + 20, w - 12, QStringLiteral("Período:"),
                  QStringLiteral("De ") + Data(per.inicio) + QStringLiteral(" até ") + Data(per.fim));
            // The page total comes from the Contexto at paint time. Subtracting one leaves the
            // cover out, so a 5-page report prints 4 sheets.
            if (bspo)
                campo(p, 6, y + 36, w - 12, QStringLiteral("Total de Folhas Utilizadas:"),
                      QString::number(c.totalPaginas - 1));
            y += 70;
            p.texto(0, y, w, 14, QStringLiteral("IDENTIFICAÇÃO DO RESPONSÁVEL PELA INFORMAÇÃO"), C | Qt::AlignVCenter,
                    9, true);
            p.retangulo(0, y += 16, w, 72);
            campo(p, 6, y + 4, w - 12, QStringLiteral("Preenchido por:"), e->nomeResponsavel);
            campo(p, 6, y + 20, w / 2, QStringLiteral("C.R.F.:"), e->numeroCrf);
            campo(p, w / 2, y + 20, w / 2 - 6, QStringLiteral("Região:"), e->bmpoRegiao);
            campo(p, 6, y + 36, w / 2, QStringLiteral("Data:"), Data(hoje));
            campo(p, 6, y + 52, w - 12, QStringLiteral("Assinatura:"), QString());
            y += 86;
            p.paragrafo(0, y, w, 28,
                        QStringLiteral("IDENTIFICAÇÃO DO RESPONSÁVEL PELO RECEBIMENTO (Uso exclusivo da "
                                       "autoridade sanitária local)"),
                        9, true, C | Qt::AlignVCenter);
            p.retangulo(0, y += 30, w, 80);
            // Two identical receipt blocks, 38 apart (yy = y+4 and y+42). Each block has a name
            // line, then R.G., Cargo and Data split into thirds 16 lower.
            for (int i = 0; i < 2; ++i) {
                const double yy = y + 4 + i * 38;
                campo(p, 6, yy, w - 12, i == 0 ? QStringLiteral("Recebido por:") : QStringLiteral("Conferido por:"),
                      QString());
                campo(p, 6, yy + 16, w / 3, QStringLiteral("R.G.:"), QString());
                campo(p, w / 3, yy + 16, w / 3, QStringLiteral("Cargo:"), QString());
                campo(p, 2 * w / 3, yy + 16, w / 3 - 6, QStringLiteral("Data:"), QString());
            }
        }};
}

// Header of the pages after the cover.
Banda cabecalhoBalanco(std::shared_ptr<const Empresa> e, const QString& titulo, const QString& linhaPeriodo, int ano,
                       const QString& pagina) {
    // Repeated header of every table page: title, CNPJ and licence, the year, the periodicity
    // line, and the section name passed as pagina in the last line.
    return Banda{92, [=](Pintor& p, const Contexto&) {
                     const double w = p.largura();
                     p.paragrafo(0, 0, w, 26, titulo, 10, true, C | Qt::AlignVCenter);
                     campo(p, 0, 28, w / 2, QStringLiteral("C.N.P.J.:"), e->cgc);
                     campo(p, w / 2, 28, w / 2, QStringLiteral("Número de Licença de Funcionamento:"),
                           e->numeroLicenca);
                     campo(p, 0, 43, w / 3, QStringLiteral("Exercício:"), QString::number(ano));
                     p.texto(0, 58, w, 13, linhaPeriodo, C | Qt::AlignVCenter, 8.5, true);
                     p.texto(0, 75, w, 14, pagina, C | Qt::AlignVCenter, 10, true);
                 }};
}

// Footer with a signature label followed by an underline in the left part. The rightmost 80 are
// kept for "PAG.: n", which is drawn only when paginas is set. With an empty label, as in BMPO,
// only the underline shows.
Banda rodape(const QString& assinatura, bool paginas) {
    return Banda{34, [=](Pintor& p, const Contexto& c) {
                     p.texto(0, 4, p.largura() - 80, 14,
                             assinatura + QStringLiteral(" ________________________________"),
                             Qt::AlignLeft | Qt::AlignVCenter, 8.5, true);
                     if (paginas)
                         p.texto(p.largura() - 80, 20, 80, 12, QStringLiteral("PAG.: %1").arg(c.pagina),
                                 Qt::AlignRight | Qt::AlignVCenter, 8);
                 }};
}

// A section of table rows with column titles and the page header and footer given.
Secao tabela(const Banda& cabecalho, const Banda& rodapePagina, std::vector<Coluna> colunas,
             std::shared_ptr<const std::vector<QStringList>> linhas, const Banda& resumo = {}) {
    Secao s;
    s.cabecalhoPagina = cabecalho;
    auto cols = std::make_shared<const std::vector<Coluna>>(std::move(colunas));
    // The title band is 26 tall and the titles are painted 24 tall within it.
    s.titulosColunas = {26, [cols](Pintor& p, const Contexto&) { PintarTitulos(p, *cols, 24); }};
    s.rodapePagina = rodapePagina;
    s.linhas = static_cast<int>(linhas->size());
    // Factory called with a row index. The index is valid only from 0 to s.linhas-1, because it
    // reads straight from the shared row list.
    s.detalhe = [cols, linhas](int i) {
        return Banda{L, [cols, linhas, i](Pintor& p, const Contexto&) {
                         PintarCelulas(p, *cols, (*linhas)[static_cast<size_t>(i)], L, 7);
                     }};
    };
    s.resumo = resumo;
    s.semLinhas = {20, [](Pintor& p, const Contexto&) {
                       p.texto(0, 4, p.largura(), 14, QStringLiteral("Nenhuma movimentação no período."),
                               C | Qt::AlignVCenter, 9, true);
                   }};
    return s;
}

// Signature line used as the closing band of both BMPO tables.
Banda assinaturaResumo() {
    return Banda{30, [](Pintor& p, const Contexto&) {
                     p.texto(0, 12, p.largura(), 14,
                             QStringLiteral("ASSINATURA DO RESPONSÁVEL TÉCNICO: ________________________________"),
                             Qt::AlignLeft | Qt::AlignVCenter, 8.5, true);
                 }};
}

}  // namespace

// Builds the BSPO report. The cover always comes first. It is followed by up to four sections
// (acquisitions, sales, full balance, losses), each added only when its list is non-empty. If all
// four are empty, the report is the cover alone.
Relatorio MontarBSPO(const DadosBSPO& d, const Empresa& emp, int ano, int trimestre, const QDate& hoje) {
    // The Empresa is copied into a shared pointer so the paint lambdas can use it after this
    // function returns.
    auto e = std::make_shared<const Empresa>(emp);
    Relatorio r;
    r.titulo = QStringLiteral("BSPO");
    Secao sc;
    // The cover is the closing band of a section with no rows, so it prints once on its own.
    sc.resumo = capa(e, kTituloBSPO, ano, trimestre, d.periodo, hoje, true);
    r.secoes.push_back(sc);
    const QString lp = linhaPeriodoBSPO(trimestre);
    const Banda rodTec = rodape(QStringLiteral("ASSINATURA DO RESPONSÁVEL TÉCNICO:"), true);
    // Turns movement lines into eight strings in the same order as colunasMov, with quantities to
    // six decimals.
    auto movs = [](const std::vector<LinhaMovimentoBalanco>& v) {
        auto linhas = std::make_shared<std::vector<QStringList>>();
        for (const auto& m : v)
            linhas->push_back(
                {m.dcb, m.nome, num(m.quantidade, 6), m.unidade, m.empresa, m.cnpj, m.nota, Data(m.data)});
        return linhas;
    };
    // Acquisitions and sales share this column set; only the title of the fifth, company column
    // differs between them.
    auto colunasMov = [](const QString& empresa) {
        return std::vector<Coluna>{{QStringLiteral("D.C.B."), 0.8},
                                   {QStringLiteral("Nome da\nSubstância"), 2.6},
                                   {QStringLiteral("Quantidade"), 1.4, D},
                                   {QStringLiteral("Unidade de\nMedida"), 0.9, C},
                                   {empresa, 2.4},
                                   {QStringLiteral("C.N.P.J."), 1.5},
                                   {QStringLiteral("N° Nota\nFiscal"), 0.9},
                                   {QStringLiteral("Data da\nN.Fiscal"), 1.1}};
    };
    // Empty lists skip the section entirely, so the tabela "no movement" band never appears in
    // BSPO.
    if (!d.aquisicoes.empty())
        r.secoes.push_back(tabela(cabecalhoBalanco(e, kTituloBSPO, lp, ano, QStringLiteral("BALANÇO DE AQUISIÇÕES")),
                                  rodTec, colunasMov(QStringLiteral("Nome da Empresa\nFornecedora")),
                                  movs(d.aquisicoes)));
    if (!d.vendas.empty())
        r.secoes.push_back(tabela(cabecalhoBalanco(e, kTituloBSPO, lp, ano, QStringLiteral("BALANÇO DE VENDAS")),
                                  rodTec, colunasMov(QStringLiteral("Nome da Empresa\nAdquirente")), movs(d.vendas)));
    // The full balance is not a ruled table. Each substance becomes a 62-tall boxed card on a grid
    // of six columns and three lines, and the section has no column-title band.
    if (!d.balanco.empty()) {
        Secao s;
        s.cabecalhoPagina =
            cabecalhoBalanco(e, kTituloBSPO, lp, ano, QStringLiteral("BALANÇO COMPLETO DE MEDICAMENTOS"));
        s.rodapePagina = rodape(QStringLiteral("ASSINATURA DO RESPONSÁVEL PELA INFORMAÇÃO"), true);
        auto linhas = std::make_shared<const std::vector<LinhaBSPO>>(d.balanco);
        s.linhas = static_cast<int>(linhas->size());
        s.detalhe = [linhas](int i) {
            return Banda{
                62, [linhas, i](Pintor& p, const Contexto&) {
                    const LinhaBSPO& b = (*linhas)[static_cast<size_t>(i)];
                    // Each card column is a sixth of the width. cel puts the label at 4+lin*18 and
                    // the value 8 lower, so col 2, lin 1 gives x = 2w+3 with the label at y 22 and
                    // the value at 30.
                    const double w = p.largura() / 6;
                    p.retangulo(0, 2, p.largura(), 56);
                    auto cel = [&](int col, int lin, const QString& rot, const QString& val) {
                        p.texto(col * w + 3, 4 + lin * 18, w - 6, 8, rot, Qt::AlignLeft | Qt::AlignVCenter, 6, true);
                        p.texto(col * w + 3, 12 + lin * 18, w - 6, 9, val, Qt::AlignLeft | Qt::AlignVCenter, 7.5);
                    };
                    // Import, production and export have no field in LinhaBSPO and are always
                    // printed as the word "Zero".
                    const QString zero = QStringLiteral("Zero");
                    cel(0, 0, QStringLiteral("DCB"), b.dcb);
                    cel(1, 0, QStringLiteral("ESTOQUE INICIAL"), num(b.estoqueInicial, 6));
                    cel(2, 0, QStringLiteral("IMPORTAÇÃO"), zero);
                    cel(3, 0, QStringLiteral("PRODUÇÃO"), zero);
                    cel(4, 0, QStringLiteral("AQUISIÇÃO"), num(b.entrada, 6));
                    cel(5, 0, QStringLiteral("PERDAS"), num(b.perda, 6));
                    // The name is drawn directly with the same coordinates cel(0, 1, ...) would
                    // give (x 3, y 22 and 30).
                    p.texto(3, 22, w - 6, 8, QStringLiteral("NOME"), Qt::AlignLeft | Qt::AlignVCenter, 6, true);
                    p.texto(3, 30, w - 6, 9, b.insumo, Qt::AlignLeft | Qt::AlignVCenter, 7.5);
                    cel(1, 1, QStringLiteral("VENDA"), num(b.venda, 6));
                    cel(2, 1, QStringLiteral("TRANSFORMAÇÃO"), num(b.transformacao, 6));
                    cel(3, 1, QStringLiteral("FAB. NÃO PSICOT."), num(b.saidaNaoPsico, 6));
                    cel(4, 1, QStringLiteral("FAB. PSICOT."), num(b.saidaPsico, 6));
                    cel(5, 1, QStringLiteral("EXPORTAÇÃO"), zero);
                    cel(0, 2, QStringLiteral("UNIDADE DE MEDIDA"), b.unidade);
                    cel(1, 2, QStringLiteral("ESTOQUE FINAL"), num(b.estoqueFinal, 6));
                }};
        };
        r.secoes.push_back(s);
    }
    // Losses carry the supplier CNPJ, the loss date and the reason, so they build seven strings
    // inline instead of using movs.
    if (!d.perdas.empty()) {
        auto linhas = std::make_shared<std::vector<QStringList>>();
        for (const auto& m : d.perdas)
            linhas->push_back({m.dcb, m.nome, num(m.quantidade, 6), m.unidade, m.cnpj, Data(m.data), m.motivo});
        r.secoes.push_back(tabela(cabecalhoBalanco(e, kTituloBSPO, lp, ano, QStringLiteral("OBSERVAÇÕES")), rodTec,
                                  {{QStringLiteral("D.C.B."), 0.8},
                                   {QStringLiteral("Nome da\nSubstância"), 2.6},
                                   {QStringLiteral("Quantidade"), 1.4, D},
                                   {QStringLiteral("Unidade de\nMedida"), 0.9, C},
                                   {QStringLiteral("C.N.P.J. do Fornecedor"), 1.6},
                                   {QStringLiteral("Data da Perda"), 1.1},
                                   {QStringLiteral("Motivo da Perda"), 2.4}},
                                  linhas));
    }
    return r;
}

// Builds the BMPO report in landscape. It reuses the BSPO cover without the ordinance and
// page-count lines. Both tables are added even when their lists are empty, so the "no movement"
// band can show, and each ends with the technical manager's signature.
Relatorio MontarBMPO(const DadosBMPO& d, const Empresa& emp, int ano, int trimestre, const QDate& hoje) {
    auto e = std::make_shared<const Empresa>(emp);
    Relatorio r;
    r.titulo = QStringLiteral("BMPO");
    r.orientacao = QPageLayout::Landscape;
    Secao sc;
    sc.resumo = capa(e, kTituloBMPO, ano, trimestre, d.periodo, hoje, false);
    // The cover drawing ends at y 493 (see capa), so 520 still holds it while leaving more room
    // than BSPO's 760.
    sc.resumo.altura = 520;
    r.secoes.push_back(sc);
    const QString lp = linhaPeriodoBMPO(trimestre);
    // BMPO page footers carry only the underline and the page number, since the signature is in
    // each table's closing band.
    const Banda rod = rodape(QString(), true);
    auto bal = std::make_shared<std::vector<QStringList>>();
    // BMPO quantities use three decimals, against six in BSPO.
    for (const auto& b : d.balanco)
        bal->push_back({b.dcb, b.insumo, b.produto, b.apresentacao, num(b.estoqueInicial, 3), num(b.entrada, 3),
                        num(b.saida, 3), num(b.perda, 3), num(b.estoqueFinal, 3)});
    r.secoes.push_back(
        tabela(cabecalhoBalanco(e, kTituloBMPO, lp, ano, QStringLiteral("BALANÇO COMPLETO DE MEDICAMENTOS")), rod,
               {{QStringLiteral("N° Código\nna DCB"), 0.8},
                {QStringLiteral("Discriminação da DCB"), 2.2},
                {QStringLiteral("Nome do Medicamento"), 2.2},
                {QStringLiteral("Apresentação e\nConcentração"), 2.2},
                {QStringLiteral("Estoque\nInicial"), 1, D},
                {QStringLiteral("Entrada"), 1, D},
                {QStringLiteral("Saída"), 1, D},
                {QStringLiteral("Perda"), 1, D},
                {QStringLiteral("Estoque\nFinal"), 1, D}},
               bal, assinaturaResumo()));
    auto aq = std::make_shared<std::vector<QStringList>>();
    for (const auto& m : d.aquisicoes)
        aq->push_back({m.dcb, m.nome, m.produto, m.apresentacao, m.empresa, m.cnpj, m.nota, num(m.quantidade, 3)});
    r.secoes.push_back(
        tabela(cabecalhoBalanco(e, kTituloBMPO, lp, ano, QStringLiteral("BALANÇO DE AQUISIÇÃO DE MEDICAMENTOS")), rod,
               {{QStringLiteral("N° Código\nna DCB"), 0.8},
                {QStringLiteral("Discriminação da DCB"), 2},
                {QStringLiteral("Nome do Medicamento"), 2},
                {QStringLiteral("Apresentação e\nConcentração"), 2},
                {QStringLiteral("Nome da Empresa\nFornecedora"), 2},
                {QStringLiteral("C.N.P.J."), 1.4},
                {QStringLiteral("N° Nota\nFiscal"), 0.8},
                {QStringLiteral("Quant.\nAdquirida"), 1, D}},
               aq, assinaturaResumo()));
    return r;
}

// Builds the monthly notification report. Only relatorio equal to "RMNRA" selects the A form; any
// other value yields the B2 title, the B2 report name and the NRB date column.
Relatorio MontarRMNR(const std::vector<LinhaRMNR>& v, const QString& relatorio, const Empresa& emp,
                     const Periodo& mes) {
    auto e = std::make_shared<const Empresa>(emp);
    const bool a = relatorio == QLatin1String("RMNRA");
    const QString titulo = a ? QStringLiteral("RELATÓRIO MENSAL DE NOTIFICAÇÕES DE RECEITA A (RMNRA)")
                             : QStringLiteral("RELATÓRIO MENSAL DE NOTIFICAÇÕES DE RECEITA B2 (RMNRB2)");
    Relatorio r;
    r.titulo = a ? QStringLiteral("RMNRA") : QStringLiteral("RMNRB2");
    r.orientacao = QPageLayout::Landscape;
    // Year and month come from the start of the period only; the period's end is not used.
    const int ano = mes.inicio.year();
    const QString nomeMes = NomeMes(mes.inicio.month());
    Banda cab{100, [=](Pintor& p, const Contexto&) {
                  const double w = p.largura();
                  campo(p, 0, 0, w / 2, QStringLiteral("Secretaria de Saúde:"), e->secretariaSaude);
                  campo(p, w / 2, 0, w / 2, QStringLiteral("Vigilância Sanitária:"), e->vigilanciaSanitaria);
                  p.texto(0, 16, w, 16, titulo, C | Qt::AlignVCenter, 11, true);
                  campo(p, 0, 36, w, QStringLiteral("Número da Licença de Funcionamento: "), e->numeroLicenca);
                  campo(p, 0, 50, w / 2, QStringLiteral("Nome do Estabelecimento:"), e->razaoSocial);
                  campo(p, w / 2, 50, w / 2, QStringLiteral("Endereço:"), e->enderecoCompleto());
                  campo(p, 0, 64, w / 2, QStringLiteral("Farmacêutico Responsável:"), e->nomeResponsavel);
                  campo(p, w / 2, 64, w / 4, QStringLiteral("C.R.F.:"), e->numeroCrf);
                  campo(p, 0, 78, w / 4, QStringLiteral("Exercício:"), QString::number(ano));
                  campo(p, w / 4, 78, w / 4, QStringLiteral("Mês:"), nomeMes);
              }};
    // Page footer with the technical manager's signature, two receipt blocks side by side (each
    // split into sixths for R.G., sector and date), a return line, and the page number at the
    // right.
    Banda rod{58, [](Pintor& p, const Contexto& c) {
                  const double w = p.largura();
                  p.linha(0, 2, w, 2);
                  campo(p, 0, 4, w, QStringLiteral("Assinatura do Responsável Técnico:"), QString());
                  for (int i = 0; i < 2; ++i) {
                      const double x = i * w / 2;
                      campo(p, x, 18, w / 2,
                            i == 0 ? QStringLiteral("Recebido por:") : QStringLiteral("Conferido por:"), QString());
                      campo(p, x, 31, w / 6, QStringLiteral("R.G.:"), QString());
                      campo(p, x + w / 6, 31, w / 6, QStringLiteral("Órgão/Setor:"), QString());
                      campo(p, x + w / 3, 31, w / 6, QStringLiteral("Data:"), QString());
                  }
                  campo(p, 0, 44, w / 2, QStringLiteral("Devolvido em:"), QString());
                  p.texto(w - 80, 44, 80, 13, QStringLiteral("PAG.: %1").arg(c.pagina),
                          Qt::AlignRight | Qt::AlignVCenter, 8);
              }};
    // Ten strings per row, in the same order as the columns below, with prescribed and dispensed
    // quantities to six decimals.
    auto linhas = std::make_shared<std::vector<QStringList>>();
    for (const auto& l : v)
        linhas->push_back({l.dcb, l.insumo, l.produto, l.apresentacao, l.notificacao, Data(l.prescricao), l.prescritor,
                           l.registro, num(l.prescrita, 6), num(l.dispensada, 6)});
    Secao s = tabela(cab, rod,
                     {{QStringLiteral("N° Código\nna DCB"), 0.8},
                      {QStringLiteral("Discriminação da DCB"), 1.8},
                      {QStringLiteral("Nome do Medicamento"), 1.8},
                      {QStringLiteral("Apresentação e\nConcentração"), 3},
                      {QStringLiteral("N° da \nNotificação"), 1},
                      {a ? QStringLiteral("Data\nda NRA") : QStringLiteral("Data\nda NRB"), 0.9},
                      {QStringLiteral("Nome do Prescritor"), 1.8},
                      {QStringLiteral("N°  CR do\nPrescritor"), 0.9},
                      {QStringLiteral("Quant.\nPresc."), 1, D},
                      {QStringLiteral("Quant.\nDispens."), 1, D}},
                     linhas);
    // The picture of a month without movement.
    s.semLinhas = {200, [](Pintor& p, const Contexto&) {
                       // A 360 by 160 box centered across the page, crossed by both diagonals,
                       // with the message centered vertically (85 + 30/2 = 100, the box's middle).
                       const double w = p.largura();
                       const double x = w / 2 - 180;
                       p.retangulo(x, 20, 360, 160, 2);
                       p.linha(x, 20, x + 360, 180, 1);
                       p.linha(x, 180, x + 360, 20, 1);
                       p.texto(x, 85, 360, 30, QStringLiteral("SEM MOVIMENTAÇÃO NO MÊS"), C | Qt::AlignVCenter, 16,
                               true);
                   }};
    r.secoes.push_back(s);
    return r;
}

// Builds the electronic book. The rows are moved into a shared pointer that the group and detail
// lambdas read. tipo 'I' selects the inputs title and anything else the medicines title. The lotes
// option switches to landscape and adds a LOTE column. After a cover section, one section lists
// the rows grouped by product code.
Relatorio MontarLivro(LinhasLivro v, const OpcoesLivro& o, const Empresa& emp) {
    auto e = std::make_shared<const Empresa>(emp);
    auto linhas = std::make_shared<const LinhasLivro>(std::move(v));
    const QString titulo = o.tipo == QLatin1Char('I') ? QStringLiteral("Livro Eletrônico de Insumos")
                                                      : QStringLiteral("Livro Eletrônico de Medicamentos");
    const QString periodo = QStringLiteral("Período de ") + Data(o.de) + QStringLiteral(" a ") + Data(o.ate);
    Relatorio r;
    r.titulo = titulo;
    r.orientacao = o.lotes ? QPageLayout::Landscape : QPageLayout::Portrait;
    Secao capa;
    // The cover prints the title and period near the top, then the company fields 18 apart
    // starting at y 210.
    capa.resumo = {400, [=](Pintor& p, const Contexto&) {
                       const double w = p.largura();
                       p.texto(0, 120, w, 30, titulo, C | Qt::AlignVCenter, 20, true);
                       p.texto(0, 155, w, 18, periodo, C | Qt::AlignVCenter, 12, true);
                       double y = 210;
                       const std::pair<QString, QString> campos[] = {{QStringLiteral("RAZÃO SOCIAL:"), e->razaoSocial},
                                                                     {QStringLiteral("NOME FANTASIA:"), e->nome},
                                                                     {QStringLiteral("ENDEREÇO"), e->endereco},
                                                                     {QStringLiteral("BAIRRO"), e->bairro},
                                                                     {QStringLiteral("CIDADE:"), e->cidade},
                                                                     {QStringLiteral("ESTADO:"), e->estado},
                                                                     {QStringLiteral("C.N.P.J."), e->cgc}};
                       for (const auto& [rot, val] : campos) {
                           campo(p, 40, y, w - 80, rot, val, 10);
                           y += 18;
                       }
                   }};
    r.secoes.push_back(capa);
    auto cols = std::make_shared<std::vector<Coluna>>(
        std::vector<Coluna>{{QStringLiteral("DATA"), 1.1}, {QStringLiteral("DESCRIÇÃO"), 6}});
    // LOTE becomes the third column only with lotes; the detail band adds the lot string in the
    // same position, so cells stay aligned with the titles.
    if (o.lotes) cols->push_back({QStringLiteral("LOTE"), 1.3});
    // Converted from UTF-8 because "SAÍDA" has a non-ASCII letter.
    for (const char* t : {"ENTRADA", "SAÍDA", "PERDAS", "ESTOQUE"}) cols->push_back({QString::fromUtf8(t), 1.4, D});
    Secao s;
    // The header shows "Página x de y", so the page total must be known when the header is
    // painted.
    s.cabecalhoPagina = {22, [=](Pintor& p, const Contexto& c) {
                             p.texto(0, 0, p.largura() - 100, 14, titulo + QStringLiteral(" - ") + periodo,
                                     Qt::AlignLeft | Qt::AlignVCenter, 8, true);
                             p.texto(p.largura() - 100, 0, 100, 14,
                                     QStringLiteral("Página: %1 de %2").arg(c.pagina).arg(c.totalPaginas),
                                     Qt::AlignRight | Qt::AlignVCenter, 8);
                             p.linha(0, 17, p.largura(), 17);
                         }};
    s.linhas = static_cast<int>(linhas->size());
    // The group key of each row is its product code; chaveGrupo is given the row index.
    s.chaveGrupo = [linhas](int i) { return linhas->codigo(static_cast<size_t>(i)); };
    s.paginaPorGrupo = o.paginaPorProduto;
    // Each group opens with the product name, then shifts the origin 19 down and repaints the
    // column titles at height 13. The column titles therefore repeat per product, and the section
    // sets no separate title band.
    s.cabecalhoGrupo = [linhas, cols](int i) {
        return Banda{34, [linhas, cols, i](Pintor& p, const Contexto&) {
                         p.texto(0, 4, p.largura(), 13, linhas->produto(static_cast<size_t>(i)),
                                 Qt::AlignLeft | Qt::AlignVCenter, 9, true);
                         p.deslocar(0, 19);
                         PintarTitulos(p, *cols, 13);
                     }};
    };
    const bool lotes = o.lotes;
    s.detalhe = [linhas, cols, lotes](int i) {
        return Banda{L, [linhas, cols, lotes, i](Pintor& p, const Contexto&) {
                         const LinhaLivro l = (*linhas)[static_cast<size_t>(i)];
                         QStringList c{Data(l.data), l.descricao};
                         if (lotes) c << l.lote;
                         // The four quantity cells always follow, to six decimals, matching the
                         // four right-aligned columns.
                         c << num(l.entrada, 6) << num(l.saida, 6) << num(l.perda, 6) << num(l.estoque, 6);
                         PintarCelulas(p, *cols, c, L, 7);
                     }};
    };
    s.semLinhas = {20, [](Pintor& p, const Contexto&) {
                       p.texto(0, 4, p.largura(), 14, QStringLiteral("Nenhuma movimentação no período."),
                               C | Qt::AlignVCenter, 9, true);
                   }};
    r.secoes.push_back(s);
    return r;
}

}  // namespace reports
