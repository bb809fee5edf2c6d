#include "reports/engine/Relatorio.h"

#include "common/Dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextOption>
#include <QToolBar>

#include <stdexcept>

namespace reports {

// --- Pintor -------------------------------------------------------------------------------

QRectF Pintor::caixa(double x, double y, double w, double h) const {
    return QRectF((x_ + x) * escala_, (y_ + y) * escala_, w * escala_, h * escala_);
}

QFont Pintor::fonte(double tamanho, bool negrito) const {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(tamanho);
    f.setBold(negrito);
    return f;
}

double Pintor::Fonte::estimar(const QString& t) {
    if (avancos.empty()) avancos.assign(256, -1);
    double w = 0;
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (u > 255) return -1;
        if (avancos[u] < 0) avancos[u] = metricas.horizontalAdvance(c);
        w += avancos[u];
    }
    return w;
}

Pintor::Fonte& Pintor::usar(double tamanho, bool negrito) {
    const int chave = static_cast<int>(tamanho * 100) * 2 + (negrito ? 1 : 0);
    Fonte* f = nullptr;
    for (const auto& [k, v] : fontes_)
        if (k == chave) f = v.get();
    if (!f) {
        const QFont q = fonte(tamanho, negrito);
        fontes_.emplace_back(chave, std::make_unique<Fonte>(Fonte{q, QFontMetricsF(q, p_.device()), {}}));
        f = fontes_.back().second.get();
    }
    if (f != atual_) {
        p_.setFont(f->fonte);
        atual_ = f;
    }
    return *f;
}

double Pintor::larguraTexto(const QString& texto, double tamanho, bool negrito) const {
    return QFontMetricsF(fonte(tamanho, negrito), p_.device()).horizontalAdvance(texto) / escala_;
}

// Single-line text placed by its baseline: much cheaper than laying it out in a rectangle,
// which matters for reports of thousands of pages.
void Pintor::texto(double x, double y, double w, double h, const QString& texto, Qt::Alignment alin, double tamanho,
                   bool negrito) {
    if (texto.isEmpty()) return;
    Fonte& f = usar(tamanho, negrito);
    const QRectF r = caixa(x, y, w, h);
    QString t = texto;
    // the sum of the characters' advances is enough unless the text nearly fills its box
    double largura = f.estimar(t);
    if (largura < 0 || largura > 0.97 * r.width()) largura = f.metricas.horizontalAdvance(t);
    if (largura > r.width()) {
        t = f.metricas.elidedText(texto, Qt::ElideRight, r.width());
        largura = f.metricas.horizontalAdvance(t);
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
    p_.drawText(QPointF(px, py), t);
}

void Pintor::paragrafo(double x, double y, double w, double h, const QString& texto, double tamanho, bool negrito,
                       Qt::Alignment alin) {
    if (texto.isEmpty()) return;
    usar(tamanho, negrito);
    p_.drawText(caixa(x, y, w, h), static_cast<int>(alin) | Qt::TextWordWrap, texto);
}

void Pintor::linha(double x1, double y1, double x2, double y2, double espessura) {
    p_.setPen(QPen(Qt::black, espessura * escala_));
    p_.drawLine(QPointF((x_ + x1) * escala_, (y_ + y1) * escala_), QPointF((x_ + x2) * escala_, (y_ + y2) * escala_));
}

void Pintor::retangulo(double x, double y, double w, double h, double espessura) {
    p_.setPen(QPen(Qt::black, espessura * escala_));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(caixa(x, y, w, h));
}

// --- layout -------------------------------------------------------------------------------

namespace {

// One pass over the report: measures when `pintor` is null, paints otherwise.
class Fluxo {
public:
    Fluxo(const Relatorio& r, QSizeF pagina, Pintor* pintor, QPagedPaintDevice* dispositivo, int total)
        : r_(r), pintor_(pintor), dispositivo_(dispositivo) {
        largura_ = pagina.width() - 2 * r.margem;
        altura_ = pagina.height() - 2 * r.margem;
        ctx_.totalPaginas = total;
        if (pintor_) pintor_->setLargura(largura_);
    }

    int percorrer() {
        for (const Secao& s : r_.secoes) secao(s);
        fecharPagina();
        return ctx_.pagina;
    }

private:
    void secao(const Secao& s) {
        // the page of the previous section closes with that section's footer
        if (aberta_) {
            fecharPagina();
            if (dispositivo_) dispositivo_->newPage();
        }
        s_ = &s;
        ctx_.paginaSecao = 0;
        novaPagina();
        if (s.linhas <= 0) banda(s.semLinhas);
        QString chave;
        for (int i = 0; i < s.linhas; ++i) {
            if (s.chaveGrupo) {
                const QString k = s.chaveGrupo(i);
                if (i == 0 || k != chave) {
                    if (i > 0 && s.rodapeGrupo) banda(s.rodapeGrupo(i - 1));
                    if (i > 0 && s.paginaPorGrupo) novaPagina();
                    if (s.cabecalhoGrupo) banda(s.cabecalhoGrupo(i), s.detalhe ? s.detalhe(i).altura : 0);
                    chave = k;
                }
            }
            if (s.detalhe) banda(s.detalhe(i));
        }
        if (s.linhas > 0 && s.chaveGrupo && s.rodapeGrupo) banda(s.rodapeGrupo(s.linhas - 1));
        banda(s.resumo);
    }

    void novaPagina() {
        if (aberta_) {
            fecharPagina();
            if (dispositivo_) dispositivo_->newPage();
        }
        aberta_ = true;
        ++ctx_.pagina;
        ++ctx_.paginaSecao;
        y_ = 0;
        colocar(s_->cabecalhoPagina);
        colocar(s_->titulosColunas);
        topo_ = y_;
    }

    void fecharPagina() {
        if (!aberta_) return;
        aberta_ = false;
        if (s_->rodapePagina.vazia()) return;
        y_ = altura_ - s_->rodapePagina.altura;
        colocar(s_->rodapePagina);
    }

    double limite() const { return altura_ - s_->rodapePagina.altura; }

    // Places a band, on a new page when it (and `junto`, what must follow it) does not fit;
    // a band taller than a page is placed at the top and cut.
    void banda(const Banda& b, double junto = 0) {
        if (b.vazia()) return;
        if (y_ + b.altura + junto > limite() && y_ > topo_) novaPagina();
        colocar(b);
    }

    void colocar(const Banda& b) {
        if (b.vazia()) return;
        if (pintor_ && b.pintar) {
            pintor_->setOrigem(r_.margem, r_.margem + y_);
            b.pintar(*pintor_, ctx_);
        }
        y_ += b.altura;
    }

    const Relatorio& r_;
    Pintor* pintor_;
    QPagedPaintDevice* dispositivo_;
    const Secao* s_ = nullptr;
    Contexto ctx_{0, 0, 0};
    double largura_ = 0;
    double altura_ = 0;
    double y_ = 0;
    double topo_ = 0;
    bool aberta_ = false;
};

QSizeF tamanhoPagina(QPageLayout::Orientation o) {
    return QPageLayout(QPageSize(QPageSize::A4), o, QMarginsF()).fullRectPoints().size();
}

}  // namespace

int ContarPaginas(const Relatorio& r) {
    return Fluxo(r, tamanhoPagina(r.orientacao), nullptr, nullptr, 0).percorrer();
}

int Pintar(const Relatorio& r, QPagedPaintDevice& dispositivo, double dpi) {
    const int total = ContarPaginas(r);
    if (r.aoPaginar) r.aoPaginar(total);
    QPainter p;
    if (!p.begin(&dispositivo)) throw std::runtime_error("não foi possível iniciar a pintura do relatório");
    p.setRenderHint(QPainter::Antialiasing);
    Pintor pintor(p, dpi);
    const int paginas = Fluxo(r, tamanhoPagina(r.orientacao), &pintor, &dispositivo, total).percorrer();
    p.end();
    return paginas;
}

int GerarPdf(const Relatorio& r, const QString& arquivo) {
    QPdfWriter pdf(arquivo);
    pdf.setTitle(r.titulo);
    pdf.setCreator(QStringLiteral("Farmavigil"));
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), r.orientacao, QMarginsF()));
    const int paginas = Pintar(r, pdf, pdf.resolution());
    if (!QFileInfo(arquivo).isFile())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo).toStdString());
    return paginas;
}

int Imprimir(const Relatorio& r, QPrinter& impressora) {
    impressora.setFullPage(true);
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), r.orientacao, QMarginsF()));
    impressora.setDocName(r.titulo);
    return Pintar(r, impressora, impressora.resolution());
}

void Visualizar(QWidget* pai, const Relatorio& r) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), r.orientacao, QMarginsF()));
    QPrintPreviewDialog dlg(&impressora, pai);
    dlg.setObjectName(QStringLiteral("PreviewRelatorio"));
    dlg.setWindowTitle(r.titulo);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r](QPrinter* p) { Imprimir(r, *p); });
    if (auto* barra = dlg.findChild<QToolBar*>()) {
        auto* salvar = barra->addAction(QStringLiteral("Salvar como &PDF"));
        salvar->setObjectName(QStringLiteral("SalvarPdf"));
        salvar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        QObject::connect(salvar, &QAction::triggered, &dlg, [&dlg, &r] {
            QString nome = r.titulo;
            nome.replace(QLatin1Char('/'), QLatin1Char('-'));
            const QString arquivo =
                Dialogs::instance().saveFile(&dlg, QStringLiteral("Salvar como PDF"), nome + QStringLiteral(".pdf"),
                                             QStringLiteral("Arquivos PDF (*.pdf)"));
            if (arquivo.isEmpty()) return;
            try {
                GerarPdf(r, arquivo);
            } catch (const std::exception& e) {
                Dialogs::instance().error(&dlg, QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
            }
        });
    }
    dlg.exec();
}

}  // namespace reports
