#pragma once
// "Importação de Prescritores": loads the CRM prescribers of the ticked states from Prescritores.txt.

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TImportaPrescritores : public QDialog {
    Q_OBJECT
public:
    TImportaPrescritores(QWidget* pai, data::TDatacliente& dm);

    QCheckBox* caixaEstado(const QString& uf) const { return estados_.value(uf); }
    QPushButton* BtnImportar = nullptr;
    QLabel* LblStatus = nullptr;
    QProgressBar* Barra = nullptr;
    int importados() const { return importados_; }

    void BtnImportarClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool algumMarcado() const;
    data::TDatacliente& dm_;
    QMap<QString, QCheckBox*> estados_;
    int importados_ = 0;
};

// Modal, as start-up shows it when PRESCRITORES is empty; returns the window's result.
int ExecutarImportaPrescritores(QWidget* pai, data::TDatacliente& dm);
void AbrirImportaPrescritores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
