#pragma once
// TFrmBackup, "Backup de Segurança": the backup on request and the automatic backup at closing.

#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace data {
class TDatacliente;
}

namespace app {

class TFrmBackup : public QDialog {
    Q_OBJECT
public:
    // Automatic use: the notice panel is shown, the drive and folder choices are disabled and the
    // backup runs as soon as the window is shown; the window then closes itself.
    TFrmBackup(QWidget* parent, data::TDatacliente& dm, bool automatico = false, bool copiarPendrive = false);

    // The clock (file name and clean-up); the system clock unless a test sets another.
    std::function<QDateTime()> relogio;

    QString pastaSelecionada() const { return pasta_; }
    // Selects a folder in the folder list (and its drive).
    void selecionarPasta(const QString& pasta);
    bool automatico() const { return automatico_; }
    // The backup file made by the last run (empty when none).
    const QString& arquivoGerado() const { return arquivo_; }

    void BtnExecutarClick();

    QComboBox* CbUnidade = nullptr;
    QTreeView* TvPastas = nullptr;
    QListWidget* LbStatus = nullptr;
    QCheckBox* ChkPendrive = nullptr;
    QLabel* PnlAviso = nullptr;
    QPushButton* BtnExecutar = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CbUnidadeChange();
    void aviso(const QString& texto);

    data::TDatacliente& dm_;
    bool automatico_;
    bool executando_ = false;
    bool iniciado_ = false;
    QString pasta_;
    QString arquivo_;
    QFileSystemModel* modelo_ = nullptr;
};

}  // namespace app
