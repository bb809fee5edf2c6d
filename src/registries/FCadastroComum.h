#pragma once
// What the registries add to the common registry window: their own delete question, refusals of
// "Novo" and "Excluir", and the selection mode (modal over a movement screen, Enter on the list
// closes it and the caller reads the current record).

#include "common/FCadastroBase.h"

#include <optional>

namespace registries {

class TCadastroRegistro : public TCadastroBase {
    Q_OBJECT
public:
    TCadastroRegistro(const QString& titulo, bool pesquisaAposEnter, QWidget* pai);

    // Selection mode: Enter on the list accepts the window.
    void setModoSelecao(bool selecao) { selecao_ = selecao; }
    bool modoSelecao() const { return selecao_; }

protected:
    // To be called at the end of the subclass constructor (after MontarJanela).
    void ligarBotoes();
    virtual QString PerguntaExclusao() const { return QStringLiteral("Confirma a exclusão?"); }
    virtual std::optional<Recusa> PodeIncluir() const { return std::nullopt; }
    virtual std::optional<Recusa> PodeExcluir(const QVariant& /*chave*/) const { return std::nullopt; }
    // The field that takes the focus on "Novo" (the first field when null).
    virtual QWidget* campoInicialNovo() const { return nullptr; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void novoClick();
    void excluirClick();
    bool selecao_ = false;
};

}  // namespace registries
