/*
 * Builds and runs the supplier registry window. The constructor lays out three editors and hands
 * them to the base class's MontarJanela, along with the CODIGO and NOME list columns and the
 * search hint. The overrides then plug the base class's list, show, validate, save and delete
 * steps into the supplier data functions. campos() is the one place where the form becomes a
 * Fornecedor, and both Validar and Salvar use it. SelecionarFornecedor runs the window modally in
 * selection mode and reads the chosen record back from the store.
 */
#include "registries/FFornecedor.h"

#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/Sessao.h"
#include "registries/FCadastroUtil.h"
#include "registries/URegrasPartes.h"

#include <QFormLayout>
#include <QLineEdit>

namespace registries {

TFornecedor::TFornecedor(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TCadastroRegistro(QStringLiteral("Cadastro de Fornecedores"), sessao.pesquisaAposEnter, pai), dm_(dm) {
    setObjectName(QStringLiteral("TFornecedor"));
    auto* c = new QWidget(this);
    auto* f = new QFormLayout(c);
    edtNome = new QLineEdit(c);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(50);
    edtCgc = new QLineEdit(c);
    edtCgc->setObjectName(QStringLiteral("edtCgc"));
    // The mask's blank character is '_'. For that reason campos() passes the text through
    // ExtraiNumero before it reaches validation or storage.
    edtCgc->setInputMask(QString::fromLatin1(MascaraCnpj) + QStringLiteral(";_"));
    edtRazaoSocial = new QLineEdit(c);
    edtRazaoSocial->setObjectName(QStringLiteral("edtRazaoSocial"));
    edtRazaoSocial->setMaxLength(50);
    f->addRow(rotulo(QStringLiteral("N&ome Fantasia *"), edtNome, c), edtNome);
    f->addRow(rotulo(QStringLiteral("C.N.&P.J.*"), edtCgc, c), edtCgc);
    f->addRow(rotulo(QStringLiteral("&Razão Social *"), edtRazaoSocial, c), edtRazaoSocial);
    MontarJanela(c, {"CODIGO", "NOME"}, {QStringLiteral("Código"), QStringLiteral("Nome")},
                 QStringLiteral("Digite o código ou nome do fornecedor"));
    ligarBotoes();
}

Fornecedor TFornecedor::campos() const {
    // The code comes from chaveAtual(), the key of the record on screen. Salvar clears it again
    // when inserting.
    return Fornecedor{chaveAtual(), edtNome->text(), ExtraiNumero(edtCgc->text()), edtRazaoSocial->text()};
}

QList<QVariantList> TFornecedor::Listar(const QString& filtro) {
    return linhas(PesquisarFornecedores(dm_, filtro), {"CODIGO", "NOME"});
}

void TFornecedor::MostrarRegistro(const QVariant& chave) {
    // A null key skips the read. Both a null key and a key that LerFornecedor does not find leave
    // every editor empty.
    const auto x = chave.isNull() ? std::nullopt : LerFornecedor(dm_, chave);
    edtNome->setText(x ? x->nome : QString());
    edtCgc->setText(x ? x->cgc : QString());
    edtRazaoSocial->setText(x ? x->razaoSocial : QString());
}

void TFornecedor::NovoRegistro() {
    MostrarRegistro(QVariant());
}

// A new supplier starts with the cursor in the C.N.P.J. field, not in the first row of the form.
QWidget* TFornecedor::campoInicialNovo() const {
    return edtCgc;
}

std::optional<Recusa> TFornecedor::Validar() {
    if (auto r = ValidarFornecedor(campos())) {
        // The rule names a column. The two columns that have their own editor are turned into that
        // editor's objectName, as set in the constructor. Any other name passes through unchanged.
        if (r->campo == QLatin1String("CGC")) r->campo = QStringLiteral("edtCgc");
        if (r->campo == QLatin1String("RAZAOSOCIAL")) r->campo = QStringLiteral("edtRazaoSocial");
        return r;
    }
    return std::nullopt;
}

std::optional<QVariant> TFornecedor::Salvar(bool inclusao) {
    Fornecedor f = campos();
    // On insertion the code is cleared, so GravarFornecedor gets a null key. The value returned is
    // whatever GravarFornecedor returns.
    if (inclusao) f.codigo = QVariant();
    return GravarFornecedor(dm_, f);
}

bool TFornecedor::ExcluirRegistro(const QVariant& chave) {
    ExcluirFornecedor(dm_, chave);
    // Reports success whatever ExcluirFornecedor does; its result is not checked.
    return true;
}

void AbrirFornecedores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TFornecedor(p, dm, sessao); });
}

std::optional<Fornecedor> SelecionarFornecedor(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    TFornecedor janela(pai, dm, sessao);
    janela.setModoSelecao(true);
    janela.exec();
    const QVariant chave = janela.chaveAtual();
    // A null key after exec means nothing was chosen. Otherwise the record is read fresh from the
    // store instead of being taken from the grid.
    if (chave.isNull()) return std::nullopt;
    return LerFornecedor(dm, chave);
}

}  // namespace registries
