/*
 * Declares the prescriber registry window, with its four edit fields as public members and the
 * registry steps it overrides, plus two entry points: one opens the window, the other runs it
 * modally in selection mode and returns the chosen prescriber.
 */
#pragma once
// "Cadastro de Prescritores".

#include "registries/FCadastroComum.h"
#include "registries/UPartes.h"

class QComboBox;
class QLineEdit;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TPrescritores : public TCadastroRegistro {
    Q_OBJECT
public:
    TPrescritores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    QLineEdit* edtNome = nullptr;
    QComboBox* cmbConselho = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtRegistro = nullptr;

protected:
    QList<QVariantList> Listar(const QString& filtro) override;
    void MostrarRegistro(const QVariant& chave) override;
    void NovoRegistro() override;
    std::optional<QVariant> Salvar(bool inclusao) override;
    bool ExcluirRegistro(const QVariant& chave) override;

private:
    // Held by reference, so the data module must outlive the window.
    data::TDatacliente& dm_;
};

// Opens the registry through the shared window opener, without selection mode.
void AbrirPrescritores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
// Selection mode: the prescriber on which the user closed the list, or nothing.
std::optional<Prescritor> SelecionarPrescritor(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
