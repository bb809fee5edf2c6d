/*
 * Implements the banded report engine in two layers. Pintor turns point coordinates relative to a
 * band into device units and draws text, lines and boxes; it batches Latin-1 text on one baseline
 * into glyph runs. Fluxo walks sections, group bands and detail lines one step at a time and keeps
 * the page and vertical position in an EstadoPaginacao; without a painter it only measures, with
 * one it paints either one target page or every page. Paginacao runs measuring passes in slices
 * and records the state where each page begins, so pintarPagina can resume from there. Pintar,
 * GerarPdf and Imprimir count the pages first, then paint them all.
 */
#include "reports/engine/Relatorio.h"

#include "reports/engine/Previa.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace reports {

// --- Pintor -------------------------------------------------------------------------------

QRectF Pintor::caixa(double x, double y, double w, double h) const {
    // The band origin plus the offset, scaled to device units. At 600 dpi the scale is about 8.33,
    // so x 10 from origin 28 becomes about 316.7.
    return QRectF((x_ + x) * escala_, (y_ + y) * escala_, w * escala_, h * escala_);
}

QFont Pintor::fonte(double tamanho, bool negrito) const {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(tamanho);
    f.setBold(negrito);
    return f;
}

bool Pintor::Fonte::glifosDe(const QString& t, double limite, double x0, QList<quint32>& indices,
                             QList<QPointF>& posicoes, double& largura) {
    if (!bruta.isValid()) return false;
    // The Latin-1 table is built once per font on first use. One call gets glyphs for codes 0–255;
    // advances are measured lazily, one character at a time.
    if (glifos.empty()) {
        QString latin1(256, QChar());
        for (int i = 0; i < 256; ++i) latin1[i] = QChar(i);
        const QList<quint32> g = bruta.glyphIndexesForString(latin1);
        glifos.assign(256, 0);
        avancos.assign(256, -1);
        // control characters and the soft hyphen are left to the text layout
        for (int i = 32; i < 256 && i < g.size(); ++i)
            if ((i < 127 || i > 160) && i != 0xAD) glifos[static_cast<size_t>(i)] = g[i];
        // The no-break space reuses the space's glyph.
        glifos[160] = glifos[32];
        const QList<quint32> e = bruta.glyphIndexesForString(QString(QChar(0x2026)));
        // value(0) yields 0 when "…" has no glyph, which disables cutting on this path.
        reticencias = e.value(0);
        avancoReticencias = metricas.horizontalAdvance(QChar(0x2026));
    }
    double x = 0;
    for (const QChar c : t) {
        const ushort u = c.unicode();
        // Returns before anything is appended, so the caller's lists stay unchanged on false.
        if (u > 255 || glifos[u] == 0) return false;
        if (avancos[u] < 0) avancos[u] = metricas.horizontalAdvance(c);
        x += avancos[u];
    }
    const qsizetype inicio = indices.size();
    // the characters drawn: all, or those that fit with "…" after them
    qsizetype n = t.size();
    // Keeps characters while they and "…" fit. With a limit of 50, advances of 10 and "…" of 8,
    // four characters fit (48); the fifth would give 58.
    if (x > limite) {
        if (reticencias == 0) return false;
        double w = 0;
        n = 0;
        while (n < t.size() && w + avancos[t[n].unicode()] + avancoReticencias <= limite)
            w += avancos[t[n++].unicode()];
    }
    indices.reserve(inicio + n + 1);
    posicoes.reserve(inicio + n + 1);
    x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const ushort u = t[i].unicode();
        indices.push_back(glifos[u]);
        // whole device units (1/600 inch in a PDF): the PDF states every glyph's offset from the
        // previous one, and whole numbers are shorter to write and to compress
        posicoes.push_back(QPointF(x0 + std::round(x), 0));
        x += avancos[u];
    }
    if (n < t.size()) {
        indices.push_back(reticencias);
        posicoes.push_back(QPointF(x0 + std::round(x), 0));
        x += avancoReticencias;
    }
    // The width includes the "…" when one was added.
    largura = x;
    return true;
}

Pintor::Fonte& Pintor::usar(double tamanho, bool negrito) {
    // The key is the size in hundredths, doubled, plus 1 for bold: 8 pt bold gives 1601. Sizes
    // closer than 0.01 pt share one entry.
    const int chave = static_cast<int>(tamanho * 100) * 2 + (negrito ? 1 : 0);
    Fonte* f = nullptr;
    for (const auto& [k, v] : fontes_)
        if (k == chave) f = v.get();
    if (!f) {
        const QFont q = fonte(tamanho, negrito);
        // Each Fonte sits behind a unique_ptr, so pendente_ and atual_ stay valid while the vector
        // grows.
        fontes_.emplace_back(chave, std::make_unique<Fonte>(Fonte{q, QFontMetricsF(q, p_.device()), {}, {}, {}}));
        f = fontes_.back().second.get();
        f->bruta = QRawFont::fromFont(q);
        // The raw font is sized in device pixels: 8 pt at 600 dpi is about 66.7.
        if (f->bruta.isValid()) f->bruta.setPixelSize(tamanho * escala_);
    }
    // The painter's font is changed only when a different Fonte is used.
    if (f != atual_) {
        p_.setFont(f->fonte);
        atual_ = f;
    }
    return *f;
}

double Pintor::larguraTexto(const QString& texto, double tamanho, bool negrito) const {
    // Measures at device resolution, then divides by the scale to return points. This bypasses the
    // per-font cache.
    return QFontMetricsF(fonte(tamanho, negrito), p_.device()).horizontalAdvance(texto) / escala_;
}

// Single-line text placed by its baseline: much cheaper than laying it out in a rectangle,
// which matters for reports of thousands of pages.
void Pintor::texto(double x, double y, double w, double h, const QString& texto, Qt::Alignment alin, double tamanho,
                   bool negrito) {
    if (texto.isEmpty()) return;
    Fonte& f = usar(tamanho, negrito);
    const QRectF r = caixa(x, y, w, h);
    // Latin-1 text is drawn as glyphs placed by their advances: shaping every text of a report
    // of thousands of pages costs more than painting it
    QList<quint32> indices;
    QList<QPointF> posicoes;
    double largura = 0;
    const bool glifos = f.glifosDe(texto, r.width(), 0, indices, posicoes, largura);
    QString t = texto;
    // Fallback for non-Latin-1 text or missing glyphs: shaped by QFontMetricsF and elided to the
    // box width.
    if (!glifos) {
        largura = f.metricas.horizontalAdvance(t);
        if (largura > r.width()) {
            t = f.metricas.elidedText(texto, Qt::ElideRight, r.width());
            largura = f.metricas.horizontalAdvance(t);
        }
    }
    double px = r.left();
    if (alin & Qt::AlignRight)
        px = r.right() - largura;
    else if (alin & Qt::AlignHCenter)
        px = r.left() + (r.width() - largura) / 2;
    double py = r.top() + f.metricas.ascent();
    if (alin & Qt::AlignVCenter)
        py = r.top() + (r.height() + f.metricas.ascent() - f.metricas.descent()) / 2;
    else if (alin & Qt::AlignBottom)
        py = r.bottom() - f.metricas.descent();
    if (glifos) {
        // joins the texts of this font on this baseline, drawn when something else is drawn
        const double base = std::round(py);
        // A different font or baseline draws what is pending first.
        if (pendente_ && (pendente_ != &f || yPendente_ != base)) descarregar();
        pendente_ = &f;
        yPendente_ = base;
        const double x0 = std::round(px);
        for (qsizetype i = 0; i < indices.size(); ++i) {
            indicesPendentes_.push_back(indices[i]);
            posicoesPendentes_.push_back(QPointF(x0 + posicoes[i].x(), 0));
        }
    } else {
        // Pending glyphs are drawn first, so texts keep their drawing order.
        descarregar();
        p_.drawText(QPointF(px, py), t);
    }
}

void Pintor::descarregar() {
    if (!pendente_) return;
    // With an inactive painter or nothing queued, nothing is drawn, but the pending state is
    // cleared anyway.
    if (p_.isActive() && !indicesPendentes_.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(pendente_->bruta);
        run.setGlyphIndexes(indicesPendentes_);
        run.setPositions(posicoesPendentes_);
        p_.drawGlyphRun(QPointF(0, yPendente_), run);
    }
    pendente_ = nullptr;
    indicesPendentes_.clear();
    posicoesPendentes_.clear();
}

void Pintor::paragrafo(double x, double y, double w, double h, const QString& texto, double tamanho, bool negrito,
                       Qt::Alignment alin) {
    if (texto.isEmpty()) return;
    // Queued glyph text is drawn before this paragraph.
    descarregar();
    usar(tamanho, negrito);
    p_.drawText(caixa(x, y, w, h), static_cast<int>(alin) | Qt::TextWordWrap, texto);
}

void Pintor::linha(double x1, double y1, double x2, double y2, double espessura) {
    descarregar();
    // The pen width is in device units: 0.5 pt at 600 dpi is about 4.2.
    p_.setPen(QPen(Qt::black, espessura * escala_));
    p_.drawLine(QPointF((x_ + x1) * escala_, (y_ + y1) * escala_), QPointF((x_ + x2) * escala_, (y_ + y2) * escala_));
}

void Pintor::retangulo(double x, double y, double w, double h, double espessura) {
    descarregar();
    p_.setPen(QPen(Qt::black, espessura * escala_));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(caixa(x, y, w, h));
}

// --- layout -------------------------------------------------------------------------------

QSizeF TamanhoPagina(QPageLayout::Orientation o) {
    // A4 with no margins; landscape swaps width and height.
    return QPageLayout(QPageSize(QPageSize::A4), o, QMarginsF()).fullRectPoints().size();
}

namespace {

// One pass over the report, step by step: a step starts a section, places a line (with its
// group bands) or ends a section. Measures only, unless a painter is given; then it paints the
// pages it is asked for (all, or one).
class Fluxo {
public:
    Fluxo(const Relatorio& r, const EstadoPaginacao& inicio, Pintor* pintor = nullptr,
          QPagedPaintDevice* dispositivo = nullptr, int total = 0, int alvo = 0)
        : r_(r), e_(inicio), pintor_(pintor), dispositivo_(dispositivo), alvo_(alvo) {
        const QSizeF pagina = TamanhoPagina(r.orientacao);
        // The usable area is the page minus the margin on both sides: A4 portrait with margin 28
        // leaves about 539×786 points.
        largura_ = pagina.width() - 2 * r.margem;
        altura_ = pagina.height() - 2 * r.margem;
        ctx_.totalPaginas = total;
        if (pintor_) pintor_->setLargura(largura_);
        // When resuming mid-report, s_ points at the current section, whose bands the page methods
        // use.
        if (e_.secao < static_cast<int>(r_.secoes.size())) s_ = &r_.secoes[static_cast<size_t>(e_.secao)];
    }

    const EstadoPaginacao& estado() const { return e_; }

    void passo() {
        if (e_.fim) return;
        const int nSecoes = static_cast<int>(r_.secoes.size());
        // After the last section, the last page is closed with its footer and the layout ends.
        if (e_.secao >= nSecoes) {
            fecharPagina();
            e_.fim = true;
            return;
        }
        const Secao& s = r_.secoes[static_cast<size_t>(e_.secao)];
        if (e_.linha < 0) {
            // the page of the previous section closes with that section's footer
            if (e_.aberta) {
                fecharPagina();
                proximaFolha();
            }
            s_ = &s;
            e_.paginaSecao = 0;
            novaPagina();
            // A section without lines places semLinhas where the lines would go.
            if (s.linhas <= 0) banda(s.semLinhas);
            e_.linha = 0;
            return;
        }
        if (e_.linha < s.linhas) {
            const int i = e_.linha;
            if (s.chaveGrupo) {
                QString k = s.chaveGrupo(i);
                if (i == 0 || k != e_.chave) {
                    if (i > 0 && s.rodapeGrupo) banda(s.rodapeGrupo(i - 1));
                    if (i > 0 && s.paginaPorGrupo) novaPagina();
                    // The first detail line's height goes in as `junto`, so a group header is
                    // never left alone at a page bottom.
                    if (s.cabecalhoGrupo) banda(s.cabecalhoGrupo(i), s.detalhe ? s.detalhe(i).altura : 0);
                    e_.chave = std::move(k);
                }
            }
            if (s.detalhe) banda(s.detalhe(i));
            ++e_.linha;
            return;
        }
        // After the last line, the last group's footer is placed, then the summary; the state then
        // moves to the next section.
        if (s.linhas > 0 && s.chaveGrupo && s.rodapeGrupo) banda(s.rodapeGrupo(s.linhas - 1));
        banda(s.resumo);
        ++e_.secao;
        e_.linha = -1;
        e_.chave.clear();
    }

private:
    // Painting happens only with a painter, and only on every page or on the target one.
    bool pintando() const { return pintor_ && (alvo_ <= 0 || e_.pagina == alvo_); }

    void proximaFolha() {
        // one page at a time (alvo_ > 0) paints on a device of its own
        if (dispositivo_ && alvo_ <= 0) dispositivo_->newPage();
    }

    void novaPagina() {
        if (e_.aberta) {
            fecharPagina();
            proximaFolha();
        }
        e_.aberta = true;
        ++e_.pagina;
        ++e_.paginaSecao;
        e_.y = 0;
        colocar(s_->cabecalhoPagina);
        colocar(s_->titulosColunas);
        // topo marks the space below the repeated bands. banda breaks a page only when something
        // sits below it, so a band taller than a page is placed once instead of opening pages
        // forever.
        e_.topo = e_.y;
    }

    void fecharPagina() {
        if (!e_.aberta) return;
        e_.aberta = false;
        if (s_->rodapePagina.vazia()) return;
        // The footer sits at the page bottom, wherever the content ended.
        e_.y = altura_ - s_->rodapePagina.altura;
        colocar(s_->rodapePagina);
    }

    double limite() const { return altura_ - s_->rodapePagina.altura; }

    // Places a band, on a new page when it (and `junto`, what must follow it) does not fit;
    // a band taller than a page is placed at the top and cut.
    void banda(const Banda& b, double junto = 0) {
        if (b.vazia()) return;
        // With a height of 786 and a footer of 20, the limit is 766: a 12-point band at y 760
        // reaches 772 and opens a new page.
        if (e_.y + b.altura + junto > limite() && e_.y > e_.topo) novaPagina();
        colocar(b);
    }

    void colocar(const Banda& b) {
        if (b.vazia()) return;
        // y advances whether or not the band is painted, so measuring and painting place the same
        // bands on the same pages.
        if (b.pintar && pintando()) {
            pintor_->setOrigem(r_.margem, r_.margem + e_.y);
            ctx_.pagina = e_.pagina;
            ctx_.paginaSecao = e_.paginaSecao;
            b.pintar(*pintor_, ctx_);
            // Pending text is drawn at the end of each band, so batching never spans two bands.
            pintor_->descarregar();
        }
        e_.y += b.altura;
    }

    const Relatorio& r_;
    EstadoPaginacao e_;
    Pintor* pintor_;
    QPagedPaintDevice* dispositivo_;
    int alvo_;
    const Secao* s_ = nullptr;
    Contexto ctx_{0, 0, 0};
    double largura_ = 0;
    double altura_ = 0;
};

}  // namespace

// --- Paginacao ----------------------------------------------------------------------------

Paginacao::Paginacao(const Relatorio& r) : r_(r) {}

bool Paginacao::avancar(int passos) {
    return continuar(passos, 0);
}

bool Paginacao::avancarAtePagina(int pagina) {
    return continuar(-1, pagina);
}

bool Paginacao::continuar(int passos, int pagina) {
    // A finished layout returns at once.
    if (atual_.fim) return true;
    Fluxo f(r_, atual_);
    for (int n = 0; (passos < 0 || n < passos) && !f.estado().fim; ++n) {
        // Stops once page `pagina` + 1 has opened, which means `pagina` is complete:
        // avancarAtePagina(1) stops when page 2 appears.
        if (pagina > 0 && f.estado().pagina > pagina) break;
        // the first step boundary of each page is where painting the next pages resumes
        if (f.estado().pagina > 0 && (marcas_.empty() || marcas_.back().pagina < f.estado().pagina))
            marcas_.push_back(f.estado());
        f.passo();
    }
    atual_ = f.estado();
    return atual_.fim;
}

int Paginacao::total() const {
    return atual_.fim ? atual_.pagina : 0;
}

void Paginacao::pintarPagina(int pagina, QPainter& p, double dpi, int totalExibido) const {
    if (pagina < 1 || pagina > paginasConhecidas()) return;
    // resumes from the last boundary before the page opened
    EstadoPaginacao inicio;
    const auto it = std::lower_bound(marcas_.begin(), marcas_.end(), pagina,
                                     [](const EstadoPaginacao& e, int pg) { return e.pagina < pg; });
    // For page 5, it resumes from page 4's mark: page 4 is measured again without painting, so the
    // step that opens page 5 and paints its header is replayed. Page 1 starts from the initial
    // state.
    if (it != marcas_.begin()) inicio = *std::prev(it);
    Pintor pintor(p, dpi);
    Fluxo f(r_, inicio, &pintor, nullptr, totalExibido, pagina);
    while (!f.estado().fim && f.estado().pagina <= pagina) f.passo();
}

int ContarPaginas(const Relatorio& r) {
    Paginacao p(r);
    p.avancar(-1);
    return p.total();
}

int Pintar(const Relatorio& r, QPagedPaintDevice& dispositivo, double dpi) {
    // The count comes first, so aoPaginar and the bands know the total while painting.
    const int total = ContarPaginas(r);
    if (r.aoPaginar) r.aoPaginar(total);
    QPainter p;
    // A device that refuses the painter ends the call with an exception, before anything is drawn.
    if (!p.begin(&dispositivo)) throw std::runtime_error("não foi possível iniciar a pintura do relatório");
    p.setRenderHint(QPainter::Antialiasing);
    Pintor pintor(p, dpi);
    // With no target page, every page is painted, and newPage is called between pages.
    Fluxo f(r, EstadoPaginacao{}, &pintor, &dispositivo, total);
    while (!f.estado().fim) f.passo();
    p.end();
    return f.estado().pagina;
}

int GerarPdf(const Relatorio& r, const QString& arquivo) {
    QPdfWriter pdf(arquivo);
    pdf.setTitle(r.titulo);
    pdf.setCreator(QStringLiteral("Farmavigil"));
    // 600 dpi is the device unit that the glyph positions are rounded to.
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), r.orientacao, QMarginsF()));
    const int paginas = Pintar(r, pdf, pdf.resolution());
    // The file's presence on disk after painting is checked; if it is missing, the error names the
    // path.
    if (!QFileInfo(arquivo).isFile())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo).toStdString());
    return paginas;
}

int Imprimir(const Relatorio& r, QPrinter& impressora) {
    // Full page puts the origin at the paper's corner, so the report's own margin is the only
    // margin.
    impressora.setFullPage(true);
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), r.orientacao, QMarginsF()));
    impressora.setDocName(r.titulo);
    return Pintar(r, impressora, impressora.resolution());
}

void Visualizar(QWidget* pai, const Relatorio& r) {
    // exec blocks until the preview closes, and the report must outlive it.
    TPreviaRelatorio dlg(r, pai);
    dlg.exec();
}

}  // namespace reports
