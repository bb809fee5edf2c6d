/*
 * Declares the supplier registry window: three public editors and the TCadastroRegistro overrides
 * that connect them to supplier storage. AbrirFornecedores opens it through AbrirJanela.
 * SelecionarFornecedor runs it modally and returns the chosen supplier, or nothing.
 */
#pragma once
// "Cadastro de Fornecedores".

#include "registries/FCadastroComum.h"
#include "registries/UPartes.h"

class QLineEdit;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TFornecedor : public TCadastroRegistro {
    Q_OBJECT
public:
    TFornecedor(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtCgc = nullptr;
    QLineEdit* edtRazaoSocial = nullptr;
    Fornecedor campos() const;

protected:
    QList<QVariantList> Listar(const QString& filtro) override;
    void MostrarRegistro(const QVariant& chave) override;
    void NovoRegistro() override;
    std::optional<Recusa> Validar() override;
    std::optional<QVariant> Salvar(bool inclusao) override;
    bool ExcluirRegistro(const QVariant& chave) override;
    QString PerguntaExclusao() const override { return QStringLiteral("Deseja excluir esta empresa ?"); }
    // The editor that gets focus when a new record starts.
    QWidget* campoInicialNovo() const override;

private:
    data::TDatacliente& dm_;
};

void AbrirFornecedores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
std::optional<Fornecedor> SelecionarFornecedor(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
