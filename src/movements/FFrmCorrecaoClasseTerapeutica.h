#pragma once
// "Correção de Classe Terapêutica": the class of a registration, for every batch in stock and in
// the inventory. With a preset registration (the inventory screen) the search field is read-only
// and the window closes with OK once the class is changed.

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class GridModel;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class TFrmCorrecaoClasseTerapeutica : public QDialog {
    Q_OBJECT
public:
    TFrmCorrecaoClasseTerapeutica(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                  const QString& registroMS = QString());

    QLineEdit* edtPesquisa = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QTableView* grade = nullptr;
    GridModel* modelo = nullptr;
    QComboBox* cbClasse = nullptr;
    QPushButton* btnAlterar = nullptr;

    bool modoInventario() const { return inventario_; }
    // The class stored by "Alterar Classe" in inventory mode.
    const std::optional<QString>& classeAlterada() const { return classeAlterada_; }

    // `avisar`: show the message of an empty result.
    void Pesquisar(bool avisar);
    void BtnAlterarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString registro() const;
    data::TDatacliente& dm_;
    bool inventario_ = false;
    bool mostrada_ = false;
    std::optional<QString> classeAlterada_;
};

}  // namespace movements
