/*
 * Builds a search box over a stock grid and sends the search text to one of two loaders. Carregar
 * returns every row at once. CarregarParcial returns a LeitorEstoque that adds rows to linhas_ as
 * the grid asks for more. Pesquisar installs a paging source on GridModel that turns linhas_
 * entries into grid rows tagged with their index, and atual maps the current grid row back through
 * that IDX column. The constructor does not set columns; definirTipo sets them and runs the first
 * search. The event filter moves the keyboard between box and grid.
 */
#include "movements/FGradeEstoque.h"

#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "common/Mascaras.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace movements {

TGradeEstoque::TGradeEstoque(QWidget* pai, const QString& dica, bool pesquisaAposEnter, Carregar carregar)
    : QWidget(pai), carregar_(std::move(carregar)), aposEnter_(pesquisaAposEnter) {
    montar(dica);
}

TGradeEstoque::TGradeEstoque(QWidget* pai, const QString& dica, bool pesquisaAposEnter, CarregarParcial carregar)
    : QWidget(pai), carregarParcial_(std::move(carregar)), aposEnter_(pesquisaAposEnter) {
    montar(dica);
}

void TGradeEstoque::montar(const QString& dica) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    EdtPesquisa = new QLineEdit(this);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setPlaceholderText(dica);
    EdtPesquisa->setMaxLength(60);
    EdtPesquisa->setProperty("searchBox", true);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("GradeEstoque"));
    modelo_ = new GridModel(this);
    attachGrid(Grade, modelo_);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->verticalHeader()->hide();
    Grade->setTabKeyNavigation(false);
    l->addWidget(EdtPesquisa);
    l->addWidget(Grade, 1);
    EdtPesquisa->installEventFilter(this);
    Grade->installEventFilter(this);
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only for user edits, never for setText. With aposEnter_ set, only
        // emptying the box searches here; Enter is handled in eventFilter.
        if (!aposEnter_ || t.isEmpty()) Pesquisar();
    });
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit linhaMudou(); });
    // Sorting or another layout change can put a different stock row under the cursor, so
    // listeners are told as for a row change.
    connect(modelo_, &QAbstractItemModel::layoutChanged, this, [this] { emit linhaMudou(); });
    connect(modelo_, &GridModel::readFailed, this,
            [this](const QString& m) { Dialogs::instance().error(window(), window()->windowTitle(), m); });
}

void TGradeEstoque::definirTipo(const QString& tipo) {
    tipo_ = tipo;
    // Kind "I" shows the DCB code and the correction factor, with 6 decimals of quantity; every
    // other kind shows the laboratory, with 3 decimals.
    const bool insumo = tipo == QLatin1String("I");
    modelo_->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NUMERO"), QStringLiteral("NOME"),
                         insumo ? QStringLiteral("FATOR") : QStringLiteral("LABORATORIO"), QStringLiteral("LOTE"),
                         QStringLiteral("QUANTIDADE"), QStringLiteral("IDX")},
                        {insumo ? QStringLiteral("DCB") : QStringLiteral("Código"), QStringLiteral("Número"),
                         insumo ? QStringLiteral("Insumo") : QStringLiteral("Produto"),
                         insumo ? QStringLiteral("Fator Correção") : QStringLiteral("Laboratório"),
                         QStringLiteral("Lote"), QStringLiteral("Quantidade"), QString()});
    modelo_->setDecimals(QStringLiteral("FATOR"), 2);
    modelo_->setDecimals(QStringLiteral("QUANTIDADE"), insumo ? 6 : 3);
    // Column 6 is IDX, the position in linhas_ that atual reads back.
    Grade->setColumnHidden(6, true);
    Pesquisar();
}

void TGradeEstoque::Pesquisar() {
    linhas_.clear();
    // Held as a shared_ptr so the source lambda below can capture it and keep the reader alive
    // after Pesquisar returns; the unique_ptr from carregarParcial_ converts into it.
    std::shared_ptr<LeitorEstoque> leitor;
    try {
        if (carregarParcial_)
            leitor = carregarParcial_(EdtPesquisa->text());
        else
            linhas_ = carregar_(EdtPesquisa->text());
    } catch (const fb::Error& e) {
        // On a failed query, both the rows and the reader are dropped, so the grid fills from
        // nothing.
        linhas_.clear();
        leitor.reset();
        Dialogs::instance().error(window(), window()->windowTitle(), e.message());
    }
    // The grid takes the rows a page at a time: from the reader, or from the rows already read.
    const bool insumo = tipo_ == QLatin1String("I");
    size_t mostradas = 0;
    // Each call hands out up to n more rows, starting at mostradas, which is kept in the mutable
    // lambda between calls. Example with 120 rows loaded at once and n = 50: rows 0–49 are
    // returned with true, then 50–99 with true, then 100–119 with false.
    modelo_->setSource([this, leitor, insumo, mostradas](QList<QVariantList>& dados, int n) mutable {
        // With a reader, ler is asked for n more rows into linhas_ first, and its result says
        // whether the reader has more.
        const bool mais = leitor && leitor->ler(n, linhas_);
        const size_t fim = std::min(linhas_.size(), mostradas + static_cast<size_t>(n));
        for (; mostradas < fim; ++mostradas) {
            const LinhaEstoque& r = linhas_[mostradas];
            dados << QVariantList{r.codigo,
                                  insumo ? r.registro : FormataRegistroMS(r.registro),
                                  r.nome,
                                  insumo ? QVariant(r.fatorCorrecao) : QVariant(r.laboratorio),
                                  r.lote,
                                  r.quantidade.toDouble(),
                                  static_cast<int>(mostradas)};
        }
        // More remains while the reader reports more or linhas_ still holds rows not yet handed to
        // the grid.
        return mais || mostradas < linhas_.size();
    });
    // The first row is selected only when the model already holds rows.
    if (modelo_->rowCount() > 0) Grade->selectRow(0);
    emit linhaMudou();
}

std::optional<LinhaEstoque> TGradeEstoque::atual() const {
    if (modelo_->rowCount() == 0) return std::nullopt;
    const QModelIndex i = Grade->currentIndex();
    const int linha = i.isValid() ? i.row() : 0;
    // With no current index, row 0 is used; the IDX value is range-checked before linhas_ is
    // indexed.
    const int idx = modelo_->value(linha, QStringLiteral("IDX")).toInt();
    if (idx < 0 || static_cast<size_t>(idx) >= linhas_.size()) return std::nullopt;
    return linhas_[static_cast<size_t>(idx)];
}

bool TGradeEstoque::eventFilter(QObject* o, QEvent* e) {
    // Focus entering the box reruns the search when the desatualizada_ callback says the stock
    // changed; the event still continues to the checks below.
    if (o == EdtPesquisa && e->type() == QEvent::FocusIn && desatualizada_ && desatualizada_()) Pesquisar();
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // In the box, Enter (searching first when aposEnter_ is set), Up and Down move to the grid and
    // select row 0 if nothing is current. With no rows, the box text is selected so the next
    // keystroke replaces it. The key is consumed either way.
    if (o == EdtPesquisa && (enter || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        if (enter && aposEnter_) Pesquisar();
        if (modelo_->rowCount() > 0) {
            Grade->setFocus();
            if (!Grade->currentIndex().isValid()) Grade->selectRow(0);
        } else {
            EdtPesquisa->selectAll();
        }
        return true;
    }
    if (o == Grade) {
        if (enter) {
            // Enter on the grid is always consumed, and moves the focus only when setProximo gave
            // a target.
            if (proximo_) proximo_->setFocus(Qt::TabFocusReason);
            return true;
        }
        const QString t = k->text();
        // Navigation keys stay with the grid even when they carry text, such as Tab or Escape.
        const bool navegacao = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Left || k->key() == Qt::Key_Up ||
                               k->key() == Qt::Key_Down || k->key() == Qt::Key_Right || k->key() == Qt::Key_Tab ||
                               k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp ||
                               k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
        if (!navegacao && !t.isEmpty() && t.at(0).isPrint()) {
            // typing on the list continues the search
            EdtPesquisa->setFocus();
            // The box text is replaced by the typed character, starting a new search text. setText
            // does not emit textEdited, so the search is run here directly unless it waits for
            // Enter.
            EdtPesquisa->setText(t);
            EdtPesquisa->setCursorPosition(static_cast<int>(t.size()));
            if (!aposEnter_) Pesquisar();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace movements
