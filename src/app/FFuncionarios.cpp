#include "app/FFuncionarios.h"

#include "app/FCadSenha.h"
#include "common/Janelas.h"
#include "app/UUsuarios.h"
#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "data/UDatacliente.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kTitulo = QStringLiteral("Cadastro de Usuários");
}

TFuncionarios::TFuncionarios(data::TDatacliente& dm, int codigoUsuarioLogado, bool pesquisaAposEnter, QWidget* parent)
    : QDialog(parent), dm_(dm), logado_(codigoUsuarioLogado), aposEnter_(pesquisaAposEnter) {
    setObjectName(QStringLiteral("TFuncionarios"));

    nome_ = new QLineEdit(this);
    nome_->setObjectName(QStringLiteral("edtNome"));
    nome_->setMaxLength(40);
    auto* grupo = new QGroupBox(QStringLiteral("Permissões para o Sistema"), this);
    auto* grade = new QGridLayout(grupo);
    int i = 0;
    for (const Permissao& p : permissoes()) {
        auto* c = new QCheckBox(QString::fromUtf8(p.legenda), grupo);
        c->setObjectName(QStringLiteral("chk") + QLatin1String(p.coluna));
        grade->addWidget(c, i / 2, i % 2);
        permissoes_.emplace_back(QLatin1String(p.coluna), c);
        connect(c, &QCheckBox::clicked, this, &TFuncionarios::mudouCampo);
        ++i;
    }
    connect(nome_, &QLineEdit::textEdited, this, &TFuncionarios::mudouCampo);

    pesquisa_ = new QLineEdit(this);
    pesquisa_->setObjectName(QStringLiteral("edtPesquisa"));
    pesquisa_->setProperty("searchBox", true);
    pesquisa_->setPlaceholderText(QStringLiteral("Digite o código ou nome do usuário"));
    modelo_ = new GridModel(this);
    modelo_->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                        {QStringLiteral("Código"), QStringLiteral("Nome")});
    lista_ = new QTableView(this);
    lista_->setObjectName(QStringLiteral("grdUsuarios"));
    attachGrid(lista_, modelo_);
    lista_->horizontalHeader()->setStretchLastSection(true);
    lista_->verticalHeader()->hide();
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->installEventFilter(this);

    novo_ = new QPushButton(QStringLiteral("Novo"), this);
    gravar_ = new QPushButton(QStringLiteral("Gravar"), this);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    excluir_ = new QPushButton(QStringLiteral("Excluir"), this);
    novo_->setObjectName(QStringLiteral("btnNovo"));
    gravar_->setObjectName(QStringLiteral("btnGravar"));
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    excluir_->setObjectName(QStringLiteral("btnExcluir"));
    for (QPushButton* b : {novo_, gravar_, cancelar_, excluir_}) b->setAutoDefault(false);
    connect(novo_, &QPushButton::clicked, this, &TFuncionarios::BtnNovoClick);
    connect(gravar_, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(cancelar_, &QPushButton::clicked, this, &TFuncionarios::BtnCancelarClick);
    connect(excluir_, &QPushButton::clicked, this, &TFuncionarios::BtnExcluirClick);

    auto* linhaNome = new QHBoxLayout;
    linhaNome->addWidget(new QLabel(QStringLiteral("Nome"), this));
    linhaNome->addWidget(nome_, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {novo_, gravar_, cancelar_, excluir_}) botoes->addWidget(b);
    botoes->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(linhaNome);
    lay->addWidget(grupo);
    lay->addWidget(pesquisa_);
    lay->addWidget(lista_, 1);
    lay->addLayout(botoes);
    resize(620, 520);

    connect(pesquisa_, &QLineEdit::textChanged, this, [this] {
        if (!aposEnter_) EdtPesquisaChange();
    });
    connect(pesquisa_, &QLineEdit::returnPressed, this, [this] {
        if (aposEnter_) EdtPesquisaChange();
    });
    connect(lista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!editando_) carregarLinha();
    });
    connect(modelo_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!editando_) carregarLinha();
    });

    PrepararJanela(this, kTitulo);
    carregarLista(QString());
    selecionar(logado_);
    carregarLinha();
}

QCheckBox* TFuncionarios::permissao(const QString& coluna) const {
    for (const auto& [c, caixa] : permissoes_)
        if (c == coluna) return caixa;
    return nullptr;
}

void TFuncionarios::carregarLista(const QString& filtro) {
    data::Consulta& c = dm_.cursor(QStringLiteral("TBFuncionarios"));
    dm_.SearchRegister(c, QStringLiteral("NOME"), filtro);
    QList<QVariantList> linhas;
    for (const fb::Row& r : c.linhas())
        linhas << QVariantList{r.value(QStringLiteral("CODIGO")), r.value(QStringLiteral("NOME"))};
    modelo_->setRows(linhas);
    if (modelo_->rowCount() > 0 && !lista_->currentIndex().isValid()) lista_->setCurrentIndex(modelo_->index(0, 0));
    if (!editando_) carregarLinha();
}

bool TFuncionarios::selecionar(int codigo) {
    for (int r = 0; r < modelo_->rowCount(); ++r) {
        if (modelo_->value(r, 0).toInt() == codigo) {
            lista_->setCurrentIndex(modelo_->index(r, 0));
            return true;
        }
    }
    return false;
}

void TFuncionarios::carregarLinha() {
    const QModelIndex atual = lista_->currentIndex();
    std::optional<Usuario> u;
    if (atual.isValid()) u = LerUsuario(dm_, modelo_->value(atual.row(), 0).toInt());
    codigo_ = u ? QVariant(u->codigo) : QVariant();
    senha_ = u ? u->senha : QVariant();
    nome_->setText(u ? u->nome : QString());
    for (const auto& [coluna, caixa] : permissoes_) caixa->setChecked(u && u->permissoes.contains(coluna));
    atualizarBotoes();
}

void TFuncionarios::mudouCampo() {
    if (!editando_) {
        // Editing a listed row needs one; typing with no row at all starts a new one.
        if (codigo_.isNull()) inserindo_ = true;
        editando_ = true;
    }
    atualizarBotoes();
}

void TFuncionarios::atualizarBotoes() {
    novo_->setEnabled(!editando_);
    excluir_->setEnabled(!editando_ && !codigo_.isNull());
    lista_->setEnabled(!editando_);
    pesquisa_->setEnabled(!editando_);
    gravar_->setEnabled(editando_);
    cancelar_->setEnabled(editando_);
}

void TFuncionarios::BtnNovoClick() {
    editando_ = true;
    inserindo_ = true;
    codigo_ = QVariant();
    senha_ = QVariant();
    nome_->clear();
    for (const auto& entrada : permissoes_) entrada.second->setChecked(true);
    atualizarBotoes();
    nome_->setFocus();
}

bool TFuncionarios::BtnGravarClick() {
    if (!editando_) return true;
    Dialogs& dlg = Dialogs::instance();
    QStringList concedidas;
    for (const auto& [coluna, caixa] : permissoes_)
        if (caixa->isChecked()) concedidas << coluna;
    if (concedidas.isEmpty()) {
        dlg.warning(this, kTitulo,
                    QStringLiteral("Este usuário está sem nenhuma permissão!!! Configure a permissão do usuário, "
                                   "clicando nos \"quadradinhos\" abaixo!!!"));
        return false;
    }
    if (!concedidas.contains(QStringLiteral("ADMINISTRADOR")) && OutrosAdministradores(dm_, codigo_) == 0) {
        dlg.warning(this, kTitulo,
                    QStringLiteral("É necessário que pelo menos 1 usuário tenha permissão de ADMINISTRADOR!!!"));
        return false;
    }
    QString novaSenha;
    const bool semSenha = senha_.isNull() || senha_.toString().isEmpty();
    if (semSenha) {
        TCadSenha cad(this);
        if (cad.exec() == QDialog::Accepted) novaSenha = cad.senha();
    }
    try {
        QVariantMap p{{QStringLiteral("NOME"), nome_->text()}};
        QStringList colunas{QStringLiteral("NOME")};
        for (const auto& [coluna, caixa] : permissoes_) {
            p.insert(coluna, caixa->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
            colunas << coluna;
        }
        if (!novaSenha.isEmpty()) {
            p.insert(QStringLiteral("SENHA"), SenhaParaGravar(novaSenha, BancoCompartilhado(dm_)));
            colunas << QStringLiteral("SENHA");
        }
        QStringList marcas, atribuicoes;
        for (const QString& c : colunas) {
            marcas << QLatin1Char(':') + c;
            atribuicoes << c + QStringLiteral(" = :") + c;
        }
        QVariant codigo = codigo_;
        if (inserindo_) codigo = dm_.ChaveNovoRegistro(QStringLiteral("TBFuncionarios"));
        p.insert(QStringLiteral("CODIGO"), codigo);
        if (inserindo_)
            dm_.Executar(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, %1) VALUES (:CODIGO, %2)")
                             .arg(colunas.join(", "), marcas.join(", ")),
                         p);
        else
            dm_.Executar(
                QStringLiteral("UPDATE FUNCIONARIOS SET %1 WHERE CODIGO = :CODIGO").arg(atribuicoes.join(", ")), p);
        codigo_ = codigo;
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, e.message());
        return false;
    }
    editando_ = false;
    inserindo_ = false;
    const int codigo = codigo_.toInt();
    carregarLista(pesquisa_->text());
    if (!selecionar(codigo)) {
        pesquisa_->clear();
        carregarLista(QString());
        selecionar(codigo);
    }
    carregarLinha();
    return true;
}

void TFuncionarios::BtnCancelarClick() {
    editando_ = false;
    inserindo_ = false;
    carregarLinha();
}

void TFuncionarios::BtnExcluirClick() {
    if (codigo_.isNull()) return;
    Dialogs& dlg = Dialogs::instance();
    if (!dlg.question(this, kTitulo, QStringLiteral("Deseja excluir este registro ?"))) return;
    if (OutrosAdministradores(dm_, codigo_) == 0) {
        dlg.warning(this, kTitulo,
                    QStringLiteral("Antes de excluir este usuário, você deve dar permissão de ADMINISTRADOR para pelo "
                                   "menos um outro usuário!!!"));
        return;
    }
    try {
        dm_.Executar(QStringLiteral("DELETE FROM FUNCIONARIOS WHERE CODIGO = :CODIGO"),
                     {{QStringLiteral("CODIGO"), codigo_}});
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, e.message());
        return;
    }
    lista_->setCurrentIndex(QModelIndex());
    carregarLista(pesquisa_->text());
}

void TFuncionarios::EdtPesquisaChange() {
    lista_->setCurrentIndex(QModelIndex());
    carregarLista(pesquisa_->text());
}

bool TFuncionarios::eventFilter(QObject* o, QEvent* e) {
    if (o == lista_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Left:
            case Qt::Key_Up:
            case Qt::Key_Down:
                return false;
            default:
                break;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint()) {
            pesquisa_->setFocus();
            pesquisa_->setText(t);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFuncionarios::done(int r) {
    if (fechando_) return;
    if (editando_) {
        if (Dialogs::instance().question(this, kTitulo, QStringLiteral("Deseja salvar as alterações ?"))) {
            if (!BtnGravarClick()) return;  // nothing is lost: the window stays open
        } else {
            BtnCancelarClick();
        }
    }
    // Every user listed again; the logged-in user must still exist.
    data::Consulta& c = dm_.cursor(QStringLiteral("TBFuncionarios"));
    dm_.ConfiguraPesquisa(c);
    if (!LerUsuario(dm_, logado_)) {
        apagado_ = true;
        Dialogs::instance().warning(this, kTitulo,
                                    QStringLiteral("O usuário atual foi apagado por isso o sistema será fechado..."));
    }
    fechando_ = true;
    QDialog::done(r);
}

}  // namespace app
