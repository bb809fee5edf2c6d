/*
 * Implements the shared registry window: one record in the fields, an edit state (Consulta,
 * Inclusao, Alteracao) that decides which buttons, the list and the search are enabled, and
 * subclass hooks to list, show, validate, save and delete. Every hook runs inside protegido, so an
 * exception becomes an error box and the step that called it stops. carregando_ is raised while
 * the base fills fields or reloads the list, so the resulting field signals and row changes
 * neither start an edit nor reload the record. MontarJanela runs once, after the fields exist: it
 * lays out, orders the focus, watches the fields and lists the first time.
 */
#include "common/FCadastroBase.h"

#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "common/Janelas.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>

namespace {

// Runs a hook; an exception becomes a message instead of escaping the event handler.
template <typename F>
bool protegido(TCadastroBase* janela, const QString& titulo, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Dialogs::instance().error(janela, titulo, QString::fromUtf8(e.what()));
    }
    // False tells the caller the hook threw, so it stops; only std::exception is caught, anything
    // else still escapes.
    return false;
}

// Keys are compared as text, so the same key held as a number or as a string matches; a null on
// either side never matches, so a new record's null key finds no row.
bool mesmaChave(const QVariant& a, const QVariant& b) {
    return !a.isNull() && !b.isNull() && a.toString() == b.toString();
}

}  // namespace

TCadastroBase::TCadastroBase(const QString& titulo, bool pesquisaAposEnter, QWidget* parent)
    : QDialog(parent), titulo_(titulo), aposEnter_(pesquisaAposEnter) {
    novo_ = new QPushButton(QStringLiteral("&Novo"), this);
    gravar_ = new QPushButton(QStringLiteral("&Gravar"), this);
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    excluir_ = new QPushButton(QStringLiteral("&Excluir"), this);
    novo_->setObjectName(QStringLiteral("btnNovo"));
    gravar_->setObjectName(QStringLiteral("btnGravar"));
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    excluir_->setObjectName(QStringLiteral("btnExcluir"));
    // No default button: Enter presses the focused button only (see EnterMoveFocusFilter).
    for (QPushButton* b : {novo_, gravar_, cancelar_, excluir_}) b->setAutoDefault(false);
    connect(novo_, &QPushButton::clicked, this, &TCadastroBase::BtnNovoClick);
    connect(gravar_, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(cancelar_, &QPushButton::clicked, this, &TCadastroBase::BtnCancelarClick);
    connect(excluir_, &QPushButton::clicked, this, &TCadastroBase::BtnExcluirClick);

    pesquisa_ = new QLineEdit(this);
    pesquisa_->setObjectName(QStringLiteral("edtPesquisa"));
    // With this property EnterMoveFocusFilter leaves Enter to the search box, so returnPressed
    // reaches it.
    pesquisa_->setProperty("searchBox", true);
    // In search-as-you-type mode each change lists again; otherwise only Enter does, below.
    connect(pesquisa_, &QLineEdit::textChanged, this, [this] {
        if (!aposEnter_) Pesquisar();
    });
    connect(pesquisa_, &QLineEdit::returnPressed, this, [this] {
        if (aposEnter_) Pesquisar();
    });

    modelo_ = new GridModel(this);
    connect(modelo_, &GridModel::readFailed, this, [this](const QString& m) { mostrarErro(m); });
    lista_ = new QTableView(this);
    lista_->setObjectName(QStringLiteral("grdLista"));
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->verticalHeader()->hide();
    // Routes the list's keys to this dialog's eventFilter, which turns printable keys into search
    // text.
    lista_->installEventFilter(this);
}

void TCadastroBase::MontarJanela(QWidget* campos, const QStringList& colunas, const QStringList& titulos,
                                 const QString& textoPesquisa) {
    campos_ = campos;
    modelo_->setColumns(colunas, titulos);
    attachGrid(lista_, modelo_);
    lista_->horizontalHeader()->setStretchLastSection(true);
    pesquisa_->setPlaceholderText(textoPesquisa);
    // A row change shows the new record except during an edit, so unsaved fields are never
    // replaced, and except while carregando_, when Pesquisar moves the row itself.
    connect(lista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!editando() && !carregando_) mostrarAtual();
    });

    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {novo_, gravar_, cancelar_, excluir_}) botoes->addWidget(b);
    botoes->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(campos, 0);
    lay->addLayout(botoes);
    lay->addWidget(pesquisa_);
    lay->addWidget(lista_, 1);

    // Focus order: the fields as built, then Gravar (the end of the Enter chain), the other buttons,
    // the search box and the list.
    QList<QWidget*> ordem;
    // Follows Qt's focus chain from the fields' container, keeping its descendants that take Tab
    // focus, until the chain ends or returns to the container.
    for (QWidget* w = campos->nextInFocusChain(); w && w != campos; w = w->nextInFocusChain()) {
        if (!campos->isAncestorOf(w)) continue;
        if (w->focusPolicy() & Qt::TabFocus && !ordem.contains(w)) ordem << w;
    }
    ordem << gravar_ << cancelar_ << novo_ << excluir_ << pesquisa_ << lista_;
    // Chaining in pairs puts Gravar right after the last field, so the Enter chain of the fields
    // ends on it.
    for (int i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    observarCampos(campos);

    PrepararJanela(this, titulo_);
    setEstado(Estado::Consulta);
    // The first listing also shows the first row, when there is one.
    Pesquisar();
}

void TCadastroBase::observarCampos(QWidget* campos) {
    auto alterado = [this] { CampoAlterado(); };
    for (auto* e : campos->findChildren<QLineEdit*>()) connect(e, &QLineEdit::textEdited, this, alterado);
    for (auto* b : campos->findChildren<QAbstractButton*>())
        if (b->isCheckable()) connect(b, &QAbstractButton::toggled, this, alterado);
    for (auto* c : campos->findChildren<QComboBox*>()) connect(c, &QComboBox::currentIndexChanged, this, alterado);
    for (auto* s : campos->findChildren<QSpinBox*>()) connect(s, &QSpinBox::valueChanged, this, alterado);
    for (auto* s : campos->findChildren<QDoubleSpinBox*>()) connect(s, &QDoubleSpinBox::valueChanged, this, alterado);
    for (auto* d : campos->findChildren<QDateTimeEdit*>()) connect(d, &QDateTimeEdit::dateTimeChanged, this, alterado);
    for (auto* t : campos->findChildren<QPlainTextEdit*>()) connect(t, &QPlainTextEdit::textChanged, this, alterado);
    for (auto* t : campos->findChildren<QTextEdit*>()) connect(t, &QTextEdit::textChanged, this, alterado);
}

void TCadastroBase::CampoAlterado() {
    // Only the first change switches the state; later ones return here because an edit is already
    // under way.
    if (carregando_ || editando()) return;
    // Changing a listed record edits it; typing with no record shown starts a new one.
    setEstado(chave_.isNull() ? Estado::Inclusao : Estado::Alteracao);
}

// Gravar and Cancelar are enabled only while editing; the list and search are disabled then, so
// the shown record cannot change under an edit, and Excluir also needs a shown record.
void TCadastroBase::setEstado(Estado e) {
    estado_ = e;
    const bool ed = editando();
    novo_->setEnabled(!ed);
    excluir_->setEnabled(!ed && !chave_.isNull());
    lista_->setEnabled(!ed);
    pesquisa_->setEnabled(!ed);
    gravar_->setEnabled(ed);
    cancelar_->setEnabled(ed);
}

void TCadastroBase::mostrarAtual() {
    const QModelIndex atual = lista_->currentIndex();
    // Column 0 holds the key; with no current row the key is null and MostrarRegistro clears the
    // fields.
    chave_ = atual.isValid() ? modelo_->value(atual.row(), 0) : QVariant();
    // Raised around the hook so the values it puts into the fields do not trigger CampoAlterado.
    carregando_ = true;
    protegido(this, titulo_, [&] { MostrarRegistro(chave_); });
    carregando_ = false;
    // The state returns to Consulta even when the hook threw.
    setEstado(Estado::Consulta);
}

// Listar runs once, right away, inside the caller's protegido; the returned reader hands every row
// over on its first call and returns false, ignoring its int argument, while the shared_ptr keeps
// the rows alive across copies of the function.
std::function<bool(QList<QVariantList>&, int)> TCadastroBase::ListarParcial(const QString& filtro) {
    auto linhas = std::make_shared<QList<QVariantList>>(Listar(filtro));
    return [linhas](QList<QVariantList>& saida, int) {
        saida += std::move(*linhas);
        linhas->clear();
        return false;
    };
}

void TCadastroBase::Pesquisar() {
    const QVariant antes = chave_;
    std::function<bool(QList<QVariantList>&, int)> fonte;
    // When the listing fails, the list keeps its previous rows.
    if (!protegido(this, titulo_, [&] { fonte = ListarParcial(pesquisa_->text()); })) return;
    carregando_ = true;
    modelo_->setSource(std::move(fonte));
    // Cleared first, so when the list ends up empty no stale row stays current.
    lista_->setCurrentIndex(QModelIndex());
    // The record shown stays current when it is among the rows read; otherwise the first row.
    int linha = modelo_->rowCount() > 0 ? 0 : -1;
    // If the shown record's key 7 is at row 3, row 3 stays current; if 7 is not listed, row 0 is
    // used; with no rows, none.
    for (int r = 0; r < modelo_->rowCount(); ++r)
        if (mesmaChave(modelo_->value(r, 0), antes)) {
            linha = r;
            break;
        }
    if (linha >= 0) lista_->setCurrentIndex(modelo_->index(linha, 0));
    carregando_ = false;
    // During an edit the fields keep the typed record; otherwise the chosen row, or nothing, is
    // shown and chave_ follows it.
    if (!editando()) mostrarAtual();
}

bool TCadastroBase::selecionar(const QVariant& chave) {
    if (chave.isNull()) return false;
    // A negative row means no listed row carries this key in column 0.
    const int r = modelo_->findRow(0, chave);
    if (r < 0) return false;
    lista_->setCurrentIndex(modelo_->index(r, 0));
    if (!editando()) mostrarAtual();
    return true;
}

void TCadastroBase::BtnNovoClick() {
    if (editando()) return;
    // A null key marks an inclusion; setEstado then keeps Excluir disabled.
    chave_ = QVariant();
    carregando_ = true;
    protegido(this, titulo_, [&] { NovoRegistro(); });
    carregando_ = false;
    // Inclusao is set even when NovoRegistro threw, so the user can still type or cancel.
    setEstado(Estado::Inclusao);
    // Focus goes to the first enabled, visible field that takes Tab focus, in focus chain order.
    for (QWidget* w = campos_ ? campos_->nextInFocusChain() : nullptr; w && w != campos_; w = w->nextInFocusChain()) {
        if (campos_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus();
            break;
        }
    }
}

bool TCadastroBase::BtnGravarClick() {
    // With nothing being edited there is nothing to save, which counts as success; done relies on
    // this.
    if (!editando()) return true;
    std::optional<Recusa> recusa;
    // A Validar that throws is reported and the record stays in edit with its fields.
    if (!protegido(this, titulo_, [&] { recusa = Validar(); })) return false;
    if (recusa) {
        Dialogs::instance().warning(this, titulo_, recusa->mensagem);
        // When no widget matches the field name, the focus stays where it was.
        if (QWidget* w = widgetDoCampo(recusa->campo)) w->setFocus();
        return false;
    }
    std::optional<QVariant> chave;
    // Read before setEstado replaces estado_.
    const bool inclusao = estado_ == Estado::Inclusao;
    // An empty result means the hook refused and has already said why; the edit goes on.
    if (!protegido(this, titulo_, [&] { chave = Salvar(inclusao); }) || !chave) return false;
    chave_ = *chave;
    setEstado(Estado::Consulta);
    // Pesquisar keeps the saved key current when it is among the filtered rows; selecionar then
    // tells whether it is listed.
    Pesquisar();
    if (!selecionar(chave_)) {
        // Saved outside the current search: list everything to show it.
        pesquisa_->blockSignals(true);
        pesquisa_->clear();
        pesquisa_->blockSignals(false);
        Pesquisar();
        selecionar(*chave);
    }
    return true;
}

void TCadastroBase::BtnCancelarClick() {
    if (!editando()) return;
    // Set directly because mostrarAtual reloads the record of the current row and sets Consulta
    // itself, discarding the typed values, including those of a new record never saved.
    estado_ = Estado::Consulta;
    mostrarAtual();
}

void TCadastroBase::BtnExcluirClick() {
    if (editando() || chave_.isNull()) return;
    if (!Dialogs::instance().question(this, titulo_, QStringLiteral("Deseja excluir este registro ?"))) return;
    bool excluido = false;
    const QVariant chave = chave_;
    protegido(this, titulo_, [&] { excluido = ExcluirRegistro(chave); });
    if (!excluido) return;
    // Cleared so Pesquisar does not try to keep the deleted key current; the first row, if any, is
    // shown instead.
    chave_ = QVariant();
    Pesquisar();
}

// Names are tried in the order campo, edt, chk, cmb, each over all children, so an exact name
// wins: "Nome" finds "edtNome" only when no child is named "Nome".
QWidget* TCadastroBase::widgetDoCampo(const QString& campo) const {
    if (campo.isEmpty()) return nullptr;
    const QStringList nomes{campo, QStringLiteral("edt") + campo, QStringLiteral("chk") + campo,
                            QStringLiteral("cmb") + campo};
    for (const QString& nome : nomes)
        for (QWidget* w : findChildren<QWidget*>())
            if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

void TCadastroBase::mostrarErro(const QString& texto) {
    Dialogs::instance().error(this, titulo_, texto);
}

bool TCadastroBase::eventFilter(QObject* o, QEvent* e) {
    if (o == lista_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            // These keys keep their usual role in the list and go on to the dialog, so Enter and
            // Escape still reach it.
            case Qt::Key_Left:
            case Qt::Key_Up:
            case Qt::Key_Down:
                return false;
            default:
                break;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && pesquisa_->isEnabled()) {
            // The key starts the search text.
            pesquisa_->setFocus();
            // setText replaces any earlier search with this key and fires textChanged; returning
            // true stops the list from also acting on the key.
            pesquisa_->setText(t);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TCadastroBase::done(int r) {
    // Makes the closing run once, so the save question and AoFechar are not repeated if done is
    // reached again.
    if (fechando_) return;
    if (editando()) {
        if (Dialogs::instance().question(this, titulo_, QStringLiteral("Deseja salvar as alterações ?"))) {
            if (!BtnGravarClick()) return;  // nothing is lost: the window stays open
        } else {
            // Answering "Não" discards the edit before closing.
            BtnCancelarClick();
        }
    }
    fechando_ = true;
    // An exception in AoFechar is shown, and the window still closes.
    protegido(this, titulo_, [&] { AoFechar(); });
    QDialog::done(r);
}
