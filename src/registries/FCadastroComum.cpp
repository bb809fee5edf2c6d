/*
 * The registry windows' base layer. It reroutes "Novo" and "Excluir" through the subclass's
 * refusal hooks and its own delete question and error handling. In selection mode it turns Enter
 * on the list into accepting the dialog. ligarBotoes must run after the list and buttons exist.
 */
#include "registries/FCadastroComum.h"

#include "common/Dialogs.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace registries {

TCadastroRegistro::TCadastroRegistro(const QString& titulo, bool pesquisaAposEnter, QWidget* pai)
    : TCadastroBase(titulo, pesquisaAposEnter, pai) {}

void TCadastroRegistro::ligarBotoes() {
    // "Novo" and "Excluir" check the registry's refusals first; deleting asks its own question.
    disconnect(botaoNovo(), &QPushButton::clicked, this, nullptr);
    disconnect(botaoExcluir(), &QPushButton::clicked, this, nullptr);
    connect(botaoNovo(), &QPushButton::clicked, this, &TCadastroRegistro::novoClick);
    connect(botaoExcluir(), &QPushButton::clicked, this, &TCadastroRegistro::excluirClick);
    lista()->installEventFilter(this);
}

void TCadastroRegistro::novoClick() {
    // "Novo" is ignored while a record is being edited.
    if (editando()) return;
    if (const auto r = PodeIncluir()) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        return;
    }
    BtnNovoClick();
    if (QWidget* w = campoInicialNovo()) w->setFocus();
}

void TCadastroRegistro::excluirClick() {
    const QVariant chave = chaveAtual();
    // Nothing happens while editing or when no record is current.
    if (editando() || chave.isNull()) return;
    if (const auto r = PodeExcluir(chave)) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        return;
    }
    if (!Dialogs::instance().question(this, windowTitle(), PerguntaExclusao())) return;
    bool excluido = false;
    try {
        // Any exception counts as a failed delete. It is shown, and the list is not refreshed.
        excluido = ExcluirRegistro(chave);
    } catch (const std::exception& e) {
        mostrarErro(QString::fromUtf8(e.what()));
    }
    if (excluido) Pesquisar();
}

bool TCadastroRegistro::eventFilter(QObject* o, QEvent* e) {
    // Only in selection mode, and only with a current row, does Enter close the window. Any other
    // key and mode falls through to the base.
    if (selecao_ && o == lista() && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && lista()->currentIndex().isValid()) {
            accept();
            return true;
        }
    }
    return TCadastroBase::eventFilter(o, e);
}

}  // namespace registries
