/*
 * Declares the buyers registry window, a TCadastroRegistro subclass whose public editors are read
 * back together by campos() into one Comprador. It comes with two entry points: AbrirCompradores
 * opens the window, and SelecionarComprador returns the chosen buyer.
 */
#pragma once
// "Cadastro de Compradores" (the buyers, also the patients of the prescriptions).

#include "registries/FCadastroComum.h"
#include "registries/UPartes.h"

class QComboBox;
class QLineEdit;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TCompradores : public TCadastroRegistro {
    Q_OBJECT
public:
    TCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    QLineEdit* edtNome = nullptr;
    QComboBox* cmbTipoDocumento = nullptr;
    QComboBox* cmbOrgaoExpedidor = nullptr;
    QLineEdit* edtNumeroDocumento = nullptr;
    QLineEdit* edtUfDocumento = nullptr;
    QLineEdit* edtNascimento = nullptr;
    QComboBox* cmbSexo = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtComplemento = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtCep = nullptr;
    QLineEdit* edtTelefone = nullptr;
    // Collects the editors' current contents into one Comprador value. The overrides below work
    // from this value, not from the widgets one by one.
    Comprador campos() const;

protected:
    QList<QVariantList> Listar(const QString& filtro) override;
    void MostrarRegistro(const QVariant& chave) override;
    void NovoRegistro() override;
    std::optional<Recusa> Validar() override;
    std::optional<QVariant> Salvar(bool inclusao) override;
    bool ExcluirRegistro(const QVariant& chave) override;
    std::optional<Recusa> PodeIncluir() const override;
    std::optional<Recusa> PodeExcluir(const QVariant& chave) const override;

private:
    // Fills every editor from a Comprador value.
    void mostrar(const Comprador& c);
    data::TDatacliente& dm_;
    bool compartilhado_;
    QString bairro_;
};

void AbrirCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
// Gives the chosen buyer, or nullopt when the window closes with no key selected.
std::optional<Comprador> SelecionarComprador(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
