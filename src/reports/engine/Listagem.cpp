/*
 * Turns a Listagem into a report with one section: a page header, a column-title band, a detail
 * band per row, optional group bands, a closing line and a band for empty results. Column widths
 * split the painter's width by weight. They are recomputed in every band, so the titles and cells
 * of each column line up. Each band's lambda holds the shared_ptr, so the listing lives as long as
 * the report that paints it. The file also holds the date and number cell formats.
 */
#include "reports/engine/Listagem.h"

#include "common/Formatos.h"
#include "data/fb/Firebird.h"

namespace reports {

QString Data(const QDate& d) {
    return DataParaTexto(d);
}

// The decimal's text has its point turned into a decimal comma.
QString Numero(const QVariant& v, int decimais) {
    if (!v.isValid() || v.isNull()) return {};
    fb::Decimal d = fb::toDecimal(v, decimais);
    QString t = d.toString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

namespace {

// Example: weights 1, 2 and 1 on a width of 400 give 100, 200 and 100. When all weights are zero
// every width is zero, which avoids a division by zero.
std::vector<double> larguras(const std::vector<Coluna>& colunas, double total) {
    double soma = 0;
    for (const auto& c : colunas) soma += c.peso;
    std::vector<double> v;
    for (const auto& c : colunas) v.push_back(soma > 0 ? total * c.peso / soma : 0);
    return v;
}

// kLinha is the height of a header, detail or closing line. kFolga is the inner margin on each
// side of a cell.
constexpr double kLinha = 11;
constexpr double kFolga = 2;

}  // namespace

void PintarTitulos(Pintor& p, const std::vector<Coluna>& colunas, double altura, double tamanho) {
    const auto w = larguras(colunas, p.largura());
    double x = 0;
    for (size_t i = 0; i < colunas.size(); ++i) {
        // Titles go through paragrafo so that a "\n" in a caption breaks onto its second line.
        p.paragrafo(x + kFolga, 1, w[i] - 2 * kFolga, altura - 2, colunas[i].titulo, tamanho, true,
                    colunas[i].alinhamento | Qt::AlignVCenter);
        x += w[i];
    }
    p.linha(0, 0, p.largura(), 0);
    p.linha(0, altura, p.largura(), altura);
}

void PintarCelulas(Pintor& p, const std::vector<Coluna>& colunas, const QStringList& celulas, double altura,
                   double tamanho, bool negrito) {
    const auto w = larguras(colunas, p.largura());
    double x = 0;
    // Stops at whichever runs out first. Missing cells leave their columns blank, and extra cells
    // are not painted.
    for (size_t i = 0; i < colunas.size() && static_cast<int>(i) < celulas.size(); ++i) {
        p.texto(x + kFolga, 0, w[i] - 2 * kFolga, altura, celulas[static_cast<int>(i)],
                colunas[i].alinhamento | Qt::AlignVCenter, tamanho, negrito);
        x += w[i];
    }
}

Relatorio MontarListagem(std::shared_ptr<const Listagem> l) {
    Relatorio r;
    r.titulo = l->titulo;
    r.orientacao = l->orientacao;
    Secao s;
    // Header lines start at y = 40 after the title. Each one adds kLinha to the band: two lines
    // give 44 + 22 = 66.
    const double alturaCab = 44 + kLinha * l->cabecalho.size();
    s.cabecalhoPagina = {
        alturaCab, [l](Pintor& p, const Contexto& c) {
            const double w = p.largura();
            p.texto(0, 0, 160, 12, QStringLiteral("Data: ") + Data(l->impressao.date()));
            p.texto(0, 12, 160, 12,
                    QStringLiteral("Hora: ") + l->impressao.time().toString(QStringLiteral("HH:mm:ss")));
            p.texto(w - 160, 0, 160, 12, QStringLiteral("Página: %1 de %2").arg(c.pagina).arg(c.totalPaginas),
                    Qt::AlignRight | Qt::AlignVCenter);
            p.texto(0, 22, w, 16, l->titulo, Qt::AlignHCenter | Qt::AlignVCenter, 11, true);
            double y = 40;
            for (const QString& t : l->cabecalho) {
                p.texto(0, y, w, kLinha, t, Qt::AlignHCenter | Qt::AlignVCenter, 8.5, true);
                y += kLinha;
            }
        }};
    bool duas = false;
    // A single two-line caption makes the whole title band 22 high instead of 13. The band gets 2
    // more for the rule below the titles.
    for (const auto& c : l->colunas) duas = duas || c.titulo.contains(QLatin1Char('\n'));
    const double alturaTit = duas ? 22 : 13;
    s.titulosColunas = {alturaTit + 2,
                        [l, alturaTit](Pintor& p, const Contexto&) { PintarTitulos(p, l->colunas, alturaTit); }};
    s.linhas = static_cast<int>(l->linhas.size());
    s.detalhe = [l](int i) {
        return Banda{kLinha, [l, i](Pintor& p, const Contexto&) {
                         PintarCelulas(p, l->colunas, l->linhas[static_cast<size_t>(i)], kLinha);
                     }};
    };
    if (!l->grupos.isEmpty()) {
        // A row beyond the end of grupos gets an empty key through value(i).
        s.chaveGrupo = [l](int i) { return l->grupos.value(i); };
        s.cabecalhoGrupo = [l](int i) {
            // up to two lines, so long group lines (a prescription's data) are not cut
            const QString t = l->grupos.value(i);
            return Banda{2 * kLinha + 4,
                         [t](Pintor& p, const Contexto&) { p.paragrafo(0, 3, p.largura(), 2 * kLinha, t, 7.5, true); }};
        };
    }
    if (!l->rodape.isEmpty())
        s.resumo = {kLinha + 8, [l](Pintor& p, const Contexto&) {
                        p.linha(0, 2, p.largura(), 2);
                        p.texto(0, 5, p.largura(), kLinha, l->rodape, Qt::AlignLeft | Qt::AlignVCenter, 8.5, true);
                    }};
    // The band shown in place of the rows when the listing has none.
    s.semLinhas = {20, [l](Pintor& p, const Contexto&) {
                       p.texto(0, 4, p.largura(), 14, l->semLinhas, Qt::AlignHCenter | Qt::AlignVCenter, 9, true);
                   }};
    r.secoes.push_back(std::move(s));
    return r;
}

}  // namespace reports
