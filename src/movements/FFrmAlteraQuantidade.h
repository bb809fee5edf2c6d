#pragma once
// The inventory screen's row dialogs: "Alteração de Lote e Quantidade" (medicines) and
// "Alteração de Quantidade" (raw materials, with the supplier).

#include "movements/Correcoes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace movements {

class TFrmAlteraQuantidade : public QDialog {
    Q_OBJECT
public:
    // `escala`: decimals of the quantity (3 for medicines, 4 for raw materials).
    TFrmAlteraQuantidade(QWidget* pai, const QString& lote, const fb::Decimal& quantidade, GravarLinhaInventario gravar,
                         int escala = 3);

    QLineEdit* edtLote = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QPushButton* btnOK = nullptr;

    // The stored row after OK.
    const std::optional<LinhaInventario>& resultado() const { return resultado_; }
    void BtnOKClick();

protected:
    virtual QString cnpjFornecedor() const { return QString(); }
    int escala_;

private:
    GravarLinhaInventario gravar_;
    std::optional<LinhaInventario> resultado_;
};

class TFrmAlteraQuantInsumo : public TFrmAlteraQuantidade {
    Q_OBJECT
public:
    TFrmAlteraQuantInsumo(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, const QString& lote,
                          const fb::Decimal& quantidade, const QString& cnpjFornecedor, GravarLinhaInventario gravar);

    QLineEdit* edtFornecedor = nullptr;
    QPushButton* btnFornecedor = nullptr;
    void BtnFornecedorClick();

protected:
    QString cnpjFornecedor() const override;

private:
    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
};

}  // namespace movements
