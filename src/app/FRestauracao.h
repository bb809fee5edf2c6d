#pragma once
// TFrmRestauracao, "Restauração do Backup": a backup put in place of the current database.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace data {
class TDatacliente;
}

namespace app {

class TFrmRestauracao : public QDialog {
    Q_OBJECT
public:
    TFrmRestauracao(QWidget* parent, data::TDatacliente& dm);

    // Selects a folder in the folder list (and its drive) and lists its backups.
    void selecionarPasta(const QString& pasta);
    QString pastaSelecionada() const { return pasta_; }
    // The backup selected in the file list (empty when none).
    QString arquivoSelecionado() const;
    // After a confirmed restore (swapped or not) the connection is closed: the program must end.
    bool encerrarPrograma() const { return encerrar_; }

    void BtnRestaurarClick();

    QComboBox* CbUnidade = nullptr;
    QTreeView* TvPastas = nullptr;
    QListWidget* LbArquivos = nullptr;
    QListWidget* LbStatus = nullptr;
    QCheckBox* ChkFixDados = nullptr;
    QCheckBox* ChkFixMetadados = nullptr;
    QPushButton* BtnRestaurar = nullptr;

    void reject() override;

private:
    void CbUnidadeChange();
    void listarArquivos();

    data::TDatacliente& dm_;
    QString pasta_;
    bool executando_ = false;
    bool encerrar_ = false;
    QFileSystemModel* modelo_ = nullptr;
};

}  // namespace app
