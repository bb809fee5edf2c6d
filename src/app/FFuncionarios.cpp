/*
 * Implements the users register on top of TCadastroBase: the base drives listing, selection,
 * validation, saving and deletion and calls the overrides here, which map a row to the name field
 * and one checkbox per permission column. Passwords are not edited in the form; saving a row with
 * no stored password asks for one through TCadSenha. Validation and deletion pass
 * OutrosAdministradores' result to the user rules. On closing, the window checks that the
 * logged-in user still exists and otherwise sets the flag that AbrirFuncionarios returns.
 */
#include "app/FFuncionarios.h"

#include "app/FCadSenha.h"
#include "app/URegrasUsuarios.h"
#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kTitulo = QStringLiteral("Cadastro de Usuários");
}

TFuncionarios::TFuncionarios(data::TDatacliente& dm, int codigoUsuarioLogado, bool pesquisaAposEnter, QWidget* parent)
    : TCadastroBase(kTitulo, pesquisaAposEnter, parent), dm_(dm), logado_(codigoUsuarioLogado) {
    setObjectName(QStringLiteral("TFuncionarios"));
    auto* campos = new QWidget(this);
    nome_ = new QLineEdit(campos);
    nome_->setObjectName(QStringLiteral("edtNome"));
    nome_->setMaxLength(40);
    auto* rotulo = new QLabel(QStringLiteral("&Nome"), campos);
    rotulo->setBuddy(nome_);
    auto* grupo = new QGroupBox(QStringLiteral("Permissões para o Sistema"), campos);
    auto* grade = new QGridLayout(grupo);
    int i = 0;
    // Boxes go two per row, left then right: the fifth permission (i = 4) lands at row 2, column
    // 0. Each is named "chk" plus its column, and permissoes_ keeps the column-box pairs in the
    // order of permissoes().
    for (const Permissao& p : permissoes()) {
        auto* c = new QCheckBox(QString::fromUtf8(p.legenda), grupo);
        c->setObjectName(QStringLiteral("chk") + QLatin1String(p.coluna));
        grade->addWidget(c, i / 2, i % 2);
        permissoes_.emplace_back(QLatin1String(p.coluna), c);
        ++i;
    }
    auto* linhaNome = new QHBoxLayout;
    linhaNome->addWidget(rotulo);
    linhaNome->addWidget(nome_, 1);
    auto* lay = new QVBoxLayout(campos);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(linhaNome);
    lay->addWidget(grupo);
    lista()->setObjectName(QStringLiteral("grdUsuarios"));
    resize(620, 520);

    MontarJanela(campos, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                 {QStringLiteral("Código"), QStringLiteral("Nome")},
                 QStringLiteral("Digite o código ou nome do usuário"));
    // The window starts on the logged-in user's row.
    selecionar(logado_);
}

// Linear search; nullptr when no box has that column.
QCheckBox* TFuncionarios::permissao(const QString& coluna) const {
    for (const auto& [c, caixa] : permissoes_)
        if (c == coluna) return caixa;
    return nullptr;
}

QList<QVariantList> TFuncionarios::Listar(const QString& filtro) {
    return PesquisarUsuarios(dm_, filtro);
}

void TFuncionarios::MostrarRegistro(const QVariant& chave) {
    // A null key, or a key whose user does not read back, clears the name, unchecks every box and
    // forgets the password.
    const std::optional<Usuario> u = chave.isNull() ? std::nullopt : LerUsuario(dm_, chave.toInt());
    // senha_ is kept only so Salvar can tell whether a password must be asked for.
    senha_ = u ? u->senha : QVariant();
    nome_->setText(u ? u->nome : QString());
    for (const auto& [coluna, caixa] : permissoes_) caixa->setChecked(u && u->permissoes.contains(coluna));
}

void TFuncionarios::NovoRegistro() {
    senha_ = QVariant();
    nome_->clear();
    // A new user starts with every permission checked.
    for (const auto& entrada : permissoes_) entrada.second->setChecked(true);
}

Usuario TFuncionarios::usuarioDosCampos() const {
    Usuario u;
    u.codigo = chaveAtual().toInt();
    u.nome = nome_->text();
    for (const auto& [coluna, caixa] : permissoes_)
        if (caixa->isChecked()) u.permissoes << coluna;
    return u;
}

std::optional<Recusa> TFuncionarios::Validar() {
    const Usuario u = usuarioDosCampos();
    // The count leaves the edited row out (all administrators for a new one).
    return ValidarUsuario(u,
                          OutrosAdministradores(dm_, estado() == Estado::Inclusao ? QVariant() : QVariant(u.codigo)));
}

std::optional<QVariant> TFuncionarios::Salvar(bool inclusao) {
    QString novaSenha;
    // A password is asked for only when the row has no stored one; if that dialog is cancelled,
    // novaSenha stays empty and is still passed to GravarUsuario.
    if (senha_.isNull() || senha_.toString().isEmpty()) {
        TCadSenha cad(this);
        if (cad.exec() == QDialog::Accepted) novaSenha = cad.senha();
    }
    try {
        // GravarUsuario's result is returned as the saved row's key; a database error shows a
        // message and yields nullopt.
        return QVariant(GravarUsuario(dm_, usuarioDosCampos(), inclusao, novaSenha));
    } catch (const fb::Error& e) {
        mostrarErro(QStringLiteral("Falha ao gravar o usuário: ") + e.message());
    }
    return std::nullopt;
}

bool TFuncionarios::ExcluirRegistro(const QVariant& chave) {
    // The deleted key is left out of the administrator count; a refusal is shown as a warning and
    // nothing is deleted.
    if (const auto r = ValidarExclusaoUsuario(OutrosAdministradores(dm_, chave))) {
        Dialogs::instance().warning(this, kTitulo, r->mensagem);
        return false;
    }
    try {
        ExcluirUsuario(dm_, chave.toInt());
    } catch (const fb::Error& e) {
        mostrarErro(QStringLiteral("Falha ao excluir o usuário: ") + e.message());
        return false;
    }
    return true;
}

void TFuncionarios::AoFechar() {
    // Every user listed again; the logged-in user must still exist.
    ListarTodosUsuarios(dm_);
    // apagado_ is what AbrirFuncionarios returns, telling the caller the logged-in user is gone.
    if (!LerUsuario(dm_, logado_)) {
        apagado_ = true;
        Dialogs::instance().warning(this, kTitulo,
                                    QStringLiteral("O usuário atual foi apagado por isso o sistema será fechado..."));
    }
}

// The first callback builds the window over the given parent; the second reads its flag, and its
// cast relies on being handed that same TFuncionarios.
bool AbrirFuncionarios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    bool apagado = false;
    AbrirJanela(
        pai,
        [&](QWidget* fundo) { return new TFuncionarios(dm, sessao.codigoUsuario, sessao.pesquisaAposEnter, fundo); },
        [&apagado](QDialog& j) { apagado = static_cast<TFuncionarios&>(j).usuarioAtualApagado(); });
    return apagado;
}

}  // namespace app
