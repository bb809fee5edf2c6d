/*
 * Declares the laboratory registry window, with a code and a name editor, its TCadastroRegistro
 * overrides and AbrirLaboratorios to open it.
 */
#pragma once
// "Cadastro de Laboratórios e Fabricantes".

#include "registries/FCadastroComum.h"

class QLineEdit;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TLaboratorios : public TCadastroRegistro {
    Q_OBJECT
public:
    TLaboratorios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;

protected:
    QList<QVariantList> Listar(const QString& filtro) override;
    void MostrarRegistro(const QVariant& chave) override;
    void NovoRegistro() override;
    std::optional<QVariant> Salvar(bool inclusao) override;
    bool ExcluirRegistro(const QVariant& chave) override;
    // The question asked before a deletion is confirmed.
    QString PerguntaExclusao() const override { return QStringLiteral("Confirma a exclusão ?"); }

private:
    data::TDatacliente& dm_;
};

void AbrirLaboratorios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
