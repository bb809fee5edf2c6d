/*
 * Laboratory and manufacturer registry window: a read-only code field and a name of up to 40
 * characters. The TCadastroRegistro overrides connect them to PesquisarLaboratorios,
 * LerLaboratorio, GravarLaboratorio and ExcluirLaboratorio. No Validar override is given here.
 */
#include "registries/FLaboratorios.h"

#include "common/Janelas.h"
#include "data/Sessao.h"
#include "registries/FCadastroUtil.h"
#include "registries/UPartes.h"

#include <QFormLayout>
#include <QLineEdit>

namespace registries {

TLaboratorios::TLaboratorios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TCadastroRegistro(QStringLiteral("Cadastro de Laboratórios e Fabricantes"), sessao.pesquisaAposEnter, pai),
      dm_(dm) {
    setObjectName(QStringLiteral("TLaboratorios"));
    auto* campos = new QWidget(this);
    auto* f = new QFormLayout(campos);
    edtCodigo = new QLineEdit(campos);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setReadOnly(true);
    // The code is only shown and can never be typed or tabbed into. The key saved comes from
    // chaveAtual(), not from this field.
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    edtNome = new QLineEdit(campos);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(40);
    f->addRow(rotulo(QStringLiteral("Código"), edtCodigo, campos), edtCodigo);
    f->addRow(rotulo(QStringLiteral("N&ome"), edtNome, campos), edtNome);
    MontarJanela(campos, {"CODIGO", "NOME"}, {QStringLiteral("Código"), QStringLiteral("Nome")},
                 QStringLiteral("Digite o código ou nome do laboratório"));
    ligarBotoes();
}

QList<QVariantList> TLaboratorios::Listar(const QString& filtro) {
    return linhas(PesquisarLaboratorios(dm_, filtro), {"CODIGO", "NOME"});
}

void TLaboratorios::MostrarRegistro(const QVariant& chave) {
    // A null key, or a code that LerLaboratorio does not find, clears both fields.
    const auto l = chave.isNull() ? std::nullopt : LerLaboratorio(dm_, chave);
    edtCodigo->setText(l ? l->codigo.toString() : QString());
    edtNome->setText(l ? l->nome : QString());
}

void TLaboratorios::NovoRegistro() {
    edtCodigo->clear();
    edtNome->clear();
}

std::optional<QVariant> TLaboratorios::Salvar(bool inclusao) {
    // On insertion the key is null, and the inclusao flag is passed on as well. Otherwise the key
    // of the shown record is saved with the edited name.
    return GravarLaboratorio(dm_, {inclusao ? QVariant() : chaveAtual(), edtNome->text()}, inclusao);
}

bool TLaboratorios::ExcluirRegistro(const QVariant& chave) {
    ExcluirLaboratorio(dm_, chave);
    // Reports success without checking ExcluirLaboratorio.
    return true;
}

void AbrirLaboratorios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TLaboratorios(p, dm, sessao); });
}

}  // namespace registries
