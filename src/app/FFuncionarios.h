#pragma once
// "Cadastro de Usuários": users, their permissions, and the rule that someone stays administrator.

#include "app/UUsuarios.h"
#include "common/FCadastroBase.h"
#include "data/Sessao.h"

#include <QVariant>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace data {
class TDatacliente;
}

namespace app {

class TFuncionarios : public TCadastroBase {
    Q_OBJECT
public:
    TFuncionarios(data::TDatacliente& dm, int codigoUsuarioLogado, bool pesquisaAposEnter, QWidget* parent = nullptr);

    // Set on closing when the logged-in user no longer exists (the program must end).
    bool usuarioAtualApagado() const { return apagado_; }

    QLineEdit* campoNome() const { return nome_; }
    QCheckBox* permissao(const QString& coluna) const;

protected:
    QList<QVariantList> Listar(const QString& filtro) override;
    void MostrarRegistro(const QVariant& chave) override;
    void NovoRegistro() override;
    std::optional<Recusa> Validar() override;
    std::optional<QVariant> Salvar(bool inclusao) override;
    bool ExcluirRegistro(const QVariant& chave) override;
    void AoFechar() override;

private:
    Usuario usuarioDosCampos() const;

    data::TDatacliente& dm_;
    int logado_;
    QLineEdit* nome_;
    std::vector<std::pair<QString, QCheckBox*>> permissoes_;
    QVariant senha_;  // stored password of the row shown
    bool apagado_ = false;
};

// Opens the users window over the main window; true when the logged-in user was deleted in it.
bool AbrirFuncionarios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace app
