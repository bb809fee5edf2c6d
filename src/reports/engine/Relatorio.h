#pragma once
// A small banded report engine painting on QPainter, so one layout goes to the preview, the
// printer and PDF. Units are points (1/72 inch) whatever the device.
//
// A report is a list of sections; each section starts on a new page and has its own page
// header, column titles, page footer, groups, detail lines and summary. Pages are laid out in
// a first pass that only measures (so the total page count is known), then painted in a second
// pass, one page at a time.

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace reports {

// What a band knows of the page it is painted on.
struct Contexto {
    int pagina = 1;        // 1-based, over the whole report
    int totalPaginas = 1;  // known when painting
    int paginaSecao = 1;   // 1-based within the section
};

// Painting helpers over a QPainter: coordinates in points relative to the band's top left
// corner, converted to device units here so text is laid out at the device's resolution.
class Pintor {
public:
    Pintor(QPainter& p, double dpi) : p_(p), escala_(dpi / 72.0) {}
    ~Pintor() { descarregar(); }
    Pintor(const Pintor&) = delete;
    Pintor& operator=(const Pintor&) = delete;
    QPainter& painter() {
        descarregar();
        return p_;
    }
    // Draws the texts kept to be drawn together (see `texto`).
    void descarregar();
    void setOrigem(double x, double y) {
        x_ = x;
        y_ = y;
    }
    void deslocar(double dx, double dy) {
        x_ += dx;
        y_ += dy;
    }
    // Width of the band (the page between the margins).
    double largura() const { return largura_; }
    void setLargura(double l) { largura_ = l; }

    // Text in the box (x, y, w, h) relative to the band, cut with "…" when too long.
    void texto(double x, double y, double w, double h, const QString& texto,
               Qt::Alignment alin = Qt::AlignLeft | Qt::AlignVCenter, double tamanho = 8, bool negrito = false);
    // Text that may take several lines inside the box.
    void paragrafo(double x, double y, double w, double h, const QString& texto, double tamanho = 8,
                   bool negrito = false, Qt::Alignment alin = Qt::AlignLeft | Qt::AlignTop);
    void linha(double x1, double y1, double x2, double y2, double espessura = 0.5);
    void retangulo(double x, double y, double w, double h, double espessura = 0.5);
    QFont fonte(double tamanho, bool negrito) const;
    // Width of a text in points.
    double larguraTexto(const QString& texto, double tamanho = 8, bool negrito = false) const;

private:
    QRectF caixa(double x, double y, double w, double h) const;
    // Fonts and their metrics on this device, made once per size and weight.
    struct Fonte {
        QFont fonte;
        QFontMetricsF metricas;
        std::vector<double> avancos;  // advance of each Latin-1 character, -1 until measured
        QRawFont bruta;               // the font at the device's size, for glyph runs
        std::vector<quint32> glifos;  // glyph of each Latin-1 character, 0 when absent
        quint32 reticencias = 0;      // glyph of "…"
        double avancoReticencias = 0;
        // The text as positioned glyphs (what shaping gives Latin-1 text, without kerning), cut
        // with "…" when wider than `limite`, appended to `indices` and `posicoes` (x from `x0`),
        // and its width; false (nothing appended) when some character is not Latin-1 or has no
        // glyph in the font.
        bool glifosDe(const QString& t, double limite, double x0, QList<quint32>& indices, QList<QPointF>& posicoes,
                      double& largura);
    };
    Fonte& usar(double tamanho, bool negrito);
    // Texts of one font on one baseline (the cells of a line) are drawn as one glyph run: the PDF
    // then writes one text object per line instead of one per cell.
    const Fonte* pendente_ = nullptr;
    double yPendente_ = 0;
    QList<quint32> indicesPendentes_;
    QList<QPointF> posicoesPendentes_;
    std::vector<std::pair<int, std::unique_ptr<Fonte>>> fontes_;
    const Fonte* atual_ = nullptr;
    QPainter& p_;
    double escala_;
    double x_ = 0;
    double y_ = 0;
    double largura_ = 0;
};

// A horizontal strip of a given height and the function that paints it.
struct Banda {
    double altura = 0;
    std::function<void(Pintor&, const Contexto&)> pintar;
    bool vazia() const { return altura <= 0; }
};

struct Secao {
    // Bands repeated on every page of the section (the page header and column titles at the
    // top, the page footer at the bottom).
    Banda cabecalhoPagina;
    Banda titulosColunas;
    Banda rodapePagina;

    // The lines: `linhas` detail lines, each band built on demand from its index (twice: once
    // to measure, once to paint), so the rows never become painted pages in memory.
    int linhas = 0;
    std::function<Banda(int)> detalhe;

    // Groups: consecutive lines with the same key. Header before the first line of a group,
    // footer after its last (given the index of the last line).
    std::function<QString(int)> chaveGrupo;
    std::function<Banda(int)> cabecalhoGrupo;
    std::function<Banda(int)> rodapeGrupo;
    bool paginaPorGrupo = false;  // each group starts on a new page

    // After the last line (or alone when there are no lines).
    Banda resumo;
    // Instead of the lines when there are none.
    Banda semLinhas;
    // A section whose only content is a page (e.g. a cover) uses `resumo` with no lines.
};

struct Relatorio {
    QString titulo;  // document title (PDF metadata, preview caption)
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    double margem = 28;  // points on every side
    std::vector<Secao> secoes;
    // Written after the layout pass with the total pages (e.g. a cover that counts its pages).
    std::function<void(int totalPaginas)> aoPaginar;
};

// Size of the report's page in points (A4).
QSizeF TamanhoPagina(QPageLayout::Orientation o);

// Where the layout pass stands between two of its steps; enough to resume it from there.
struct EstadoPaginacao {
    int secao = 0;
    int linha = -1;  // -1: the section has not started; `linhas`: its lines are placed
    QString chave;   // group of the last line placed
    int pagina = 0;
    int paginaSecao = 0;
    double y = 0;
    double topo = 0;
    bool aberta = false;
    bool fim = false;
};

// The layout of a report done a slice at a time, remembering where each page starts, so that
// any page already laid out is painted alone without painting (or keeping) the others.
class Paginacao {
public:
    explicit Paginacao(const Relatorio& r);
    // Lays out up to `passos` more steps (a step is about one line; -1: to the end); true when
    // the report is complete.
    bool avancar(int passos);
    // Lays out until `pagina` is complete (or the report ends); true when the report is complete.
    bool avancarAtePagina(int pagina);
    bool completa() const { return atual_.fim; }
    // Pages laid out so far (the last may still be filling while incomplete).
    int paginasConhecidas() const { return atual_.pagina; }
    // Pages of the report; 0 while incomplete.
    int total() const;
    // Paints one page laid out so far on a painter whose device holds that page alone, with
    // `totalExibido` as the page total its bands show.
    void pintarPagina(int pagina, QPainter& p, double dpi, int totalExibido) const;

private:
    bool continuar(int passos, int pagina);
    const Relatorio& r_;
    EstadoPaginacao atual_;
    std::vector<EstadoPaginacao> marcas_;  // the state at the first step of each page
};

// Page count of the laid-out report (the measuring pass alone).
int ContarPaginas(const Relatorio& r);

// Paints the whole report on the device, starting a new page between pages. Returns the pages.
int Pintar(const Relatorio& r, QPagedPaintDevice& dispositivo, double dpi);

// Writes the report to a PDF file page by page. Throws std::runtime_error when the file cannot
// be written.
int GerarPdf(const Relatorio& r, const QString& arquivo);

// Prints on a configured printer.
int Imprimir(const Relatorio& r, QPrinter& impressora);

// The preview with printing and "Salvar como PDF"; modal.
void Visualizar(QWidget* pai, const Relatorio& r);

}  // namespace reports
