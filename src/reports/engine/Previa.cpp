/*
 * Shows a report in a dialog one page at a time. The constructor lays out the report only up to
 * page 1 and paints it. A zero-interval timer then calls paginarMais, which lays out the rest in
 * slices of kPassosPorFatia steps between events. All navigation goes through irParaPagina, which
 * lays out up to the requested page on demand; mostrar then repaints that page alone into imagem_
 * at the current zoom, and atualizarEstado matches the spin box, page label and arrows to what is
 * laid out. Printing and PDF export run the whole report again on their own device.
 */
#include "reports/engine/Previa.h"

#include "common/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

namespace {

// Steps laid out per slice in the background: a few milliseconds, so the window stays responsive.
constexpr int kPassosPorFatia = 1500;

}  // namespace

TPreviaRelatorio::TPreviaRelatorio(const Relatorio& r, QWidget* pai) : QDialog(pai), r_(r), paginacao_(r) {
    setObjectName(QStringLiteral("PreviewRelatorio"));
    setWindowTitle(r.titulo);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* barra = new QToolBar(this);
    // Builds a toolbar action with an object name and an optional shortcut; an empty key sequence,
    // as for Fechar, sets none. It captures by reference, so it is only usable inside the
    // constructor.
    auto acao = [&](const QString& texto, const QString& nome, const QKeySequence& tecla, auto slot) {
        QAction* a = barra->addAction(texto);
        a->setObjectName(nome);
        if (!tecla.isEmpty()) a->setShortcut(tecla);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    acao(QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"), QKeySequence::Print, [this] { imprimir(); });
    acao(QStringLiteral("Salvar como &PDF"), QStringLiteral("SalvarPdf"), QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] { salvarPdf(); });
    barra->addSeparator();
    acao(QStringLiteral("Pri&meira"), QStringLiteral("Primeira"), QKeySequence(Qt::CTRL | Qt::Key_Home),
         [this] { irParaPagina(1); });
    anterior_ = acao(QStringLiteral("&Anterior"), QStringLiteral("Anterior"), QKeySequence(Qt::Key_PageUp),
                     [this] { irParaPagina(atual_ - 1); });
    pagina_ = new QSpinBox(barra);
    pagina_->setObjectName(QStringLiteral("edtPagina"));
    pagina_->setRange(1, 1);
    pagina_->setKeyboardTracking(false);
    barra->addWidget(pagina_);
    total_ = new QLabel(barra);
    total_->setObjectName(QStringLiteral("lblPaginas"));
    barra->addWidget(total_);
    proxima_ = acao(QStringLiteral("Pró&xima"), QStringLiteral("Proxima"), QKeySequence(Qt::Key_PageDown),
                    [this] { irParaPagina(atual_ + 1); });
    acao(QStringLiteral("Ú&ltima"), QStringLiteral("Ultima"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
        // Última needs the total, so it first lays out the whole report at once; irParaPagina then
        // stops the timer and clamps the request to that total.
        paginacao_.avancar(-1);
        irParaPagina(paginacao_.total());
    });
    barra->addSeparator();
    acao(QStringLiteral("Aumen&tar"), QStringLiteral("Aumentar"), QKeySequence::ZoomIn, [this] { zoom(1.25); });
    acao(QStringLiteral("&Diminuir"), QStringLiteral("Diminuir"), QKeySequence::ZoomOut, [this] { zoom(0.8); });
    barra->addSeparator();
    acao(QStringLiteral("&Fechar"), QStringLiteral("Fechar"), QKeySequence(), [this] { reject(); });
    // The spin box's signals are blocked while atualizarEstado sets it, and keyboard tracking is
    // off, so this runs only on a committed user edit; the comparison skips the page already
    // shown.
    connect(pagina_, &QSpinBox::valueChanged, this, [this](int p) {
        if (p != atual_) irParaPagina(p);
    });

    folha_ = new QLabel;
    folha_->setObjectName(QStringLiteral("Folha"));
    folha_->setAlignment(Qt::AlignCenter);
    area_ = new QScrollArea(this);
    area_->setWidget(folha_);
    area_->setWidgetResizable(true);
    area_->setAlignment(Qt::AlignCenter);
    area_->setBackgroundRole(QPalette::Dark);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(barra);
    lay->addWidget(area_);

    const QSizeF pagina = TamanhoPagina(r.orientacao);
    // The starting size is the page at the starting zoom plus room for the toolbar and scroll
    // frame. For A4 portrait (about 595×842 points) at 1.25 this gives about 804×1132, which is
    // then bounded to 90% of the screen.
    QSize tamanho(static_cast<int>(pagina.width() * escala_) + 60, static_cast<int>(pagina.height() * escala_) + 80);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        tamanho = tamanho.boundedTo(tela->availableSize() * 0.9);
    resize(tamanho);

    // the first page is shown at once; the rest is laid out while the window is open
    paginacao_.avancarAtePagina(1);
    mostrar();
    // An interval of 0 fires whenever the event loop is idle, so each slice runs between user
    // events.
    paginador_.setInterval(0);
    connect(&paginador_, &QTimer::timeout, this, [this] { paginarMais(); });
    // A report whose layout ends within page 1 is already complete here, so no timer is needed.
    if (!paginacao_.completa()) paginador_.start();
}

// One slice per tick. While the layout is incomplete only the controls change, because the page
// shown stays the same.
void TPreviaRelatorio::paginarMais() {
    if (paginacao_.avancar(kPassosPorFatia)) {
        paginador_.stop();
        // the page shown was painted with the pages known then: now with the total
        mostrar();
        return;
    }
    atualizarEstado();
}

void TPreviaRelatorio::atualizarEstado() {
    const bool completa = paginacao_.completa();
    // the last page known is complete only when the layout is
    const int prontas = completa ? paginacao_.total() : std::max(1, paginacao_.paginasConhecidas() - 1);
    pagina_->blockSignals(true);
    pagina_->setMaximum(prontas);
    pagina_->setValue(atual_);
    pagina_->blockSignals(false);
    total_->setText(completa ? QStringLiteral(" de %1 ").arg(prontas)
                             : QStringLiteral(" de %1 (paginando…) ").arg(paginacao_.paginasConhecidas()));
    anterior_->setEnabled(atual_ > 1);
    // While incomplete, Próxima stays enabled because irParaPagina lays out further on demand.
    proxima_->setEnabled(!completa || atual_ < prontas);
}

void TPreviaRelatorio::irParaPagina(int pagina) {
    if (pagina < 1) return;
    // Asking for the last known page or beyond lays out synchronously until that page is complete.
    // This can finish the whole report.
    if (!paginacao_.completa() && pagina >= paginacao_.paginasConhecidas()) paginacao_.avancarAtePagina(pagina);
    if (paginacao_.completa()) {
        paginador_.stop();
        // Requests past the end are clamped: page 12 of a 10-page report shows page 10.
        pagina = std::min(pagina, paginacao_.total());
    }
    // The same page, already painted, only refreshes the controls, for example when Próxima is
    // pressed on the last page.
    if (pagina == atual_ && !imagem_.isNull()) {
        atualizarEstado();
        return;
    }
    atual_ = pagina;
    mostrar();
    area_->verticalScrollBar()->setValue(0);
}

void TPreviaRelatorio::mostrar() {
    const bool completa = paginacao_.completa();
    // Once the layout is complete, the report gets the total before painting, so bands such as a
    // cover can show it.
    if (completa && r_.aoPaginar) r_.aoPaginar(paginacao_.total());
    const QSizeF pts = TamanhoPagina(r_.orientacao);
    // The page is painted as if on a device of 72 × escala_ dpi: at 1.25 that is 90 dpi, so one
    // point becomes 1.25 pixels.
    const double dpi = 72.0 * escala_;
    imagem_ = QImage(QSize(qRound(pts.width() * escala_), qRound(pts.height() * escala_)),
                     QImage::Format_ARGB32_Premultiplied);
    // fonts are sized by the device's resolution, as on paper
    imagem_.setDotsPerMeterX(qRound(dpi / 0.0254));
    imagem_.setDotsPerMeterY(qRound(dpi / 0.0254));
    imagem_.fill(Qt::white);
    {
        QPainter p(&imagem_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::black);
        // Bands show the known page count until the layout finishes; paginarMais calls mostrar
        // again when it does.
        paginacao_.pintarPagina(atual_, p, dpi, completa ? paginacao_.total() : paginacao_.paginasConhecidas());
    }
    folha_->setPixmap(QPixmap::fromImage(imagem_));
    atualizarEstado();
}

void TPreviaRelatorio::zoom(double fator) {
    // The zoom stays between 0.5 and 4 pixels per point. At a bound the factor changes nothing and
    // the repaint is skipped. For example, 1.25 × 1.25 = 1.5625.
    const double nova = std::clamp(escala_ * fator, 0.5, 4.0);
    if (nova == escala_) return;
    escala_ = nova;
    mostrar();
}

void TPreviaRelatorio::imprimir() {
    QPrinter impressora(QPrinter::HighResolution);
    // Preselects A4 with no margins in the report's orientation for the print dialog; Imprimir
    // sets the same layout again.
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), r_.orientacao, QMarginsF()));
    QPrintDialog dlg(&impressora, this);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    if (dlg.exec() != QDialog::Accepted) return;
    // A failure while painting is shown as a message, and the preview stays open.
    try {
        Imprimir(r_, impressora);
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
    }
}

void TPreviaRelatorio::salvarPdf() {
    QString nome = r_.titulo;
    // A slash in the title would be read as a folder in the suggested file name.
    nome.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString arquivo = Dialogs::instance().saveFile(
        this, QStringLiteral("Salvar como PDF"), nome + QStringLiteral(".pdf"), QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty name ends here without writing anything.
    if (arquivo.isEmpty()) return;
    try {
        GerarPdf(r_, arquivo);
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
    }
}

}  // namespace reports
