#pragma once
// TFrmAtualizaSNGPC, "Atualização do Sistema SNGPC": the download of a newer program version,
// installed at the next start.

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace data {
class TDatacliente;
}

namespace app {

class TFrmAtualizaSNGPC : public QDialog {
    Q_OBJECT
public:
    TFrmAtualizaSNGPC(QWidget* parent, data::TDatacliente& dm);

    // Where the package goes (the private update folder of the temporary folder), the program
    // file's name inside it and the running build; tests point them elsewhere.
    QString pastaAtualizacao;
    QString nomePrograma;
    int buildAtual;

    // Versao: the published version.
    const QString& Versao() const { return versao_; }
    // After a successful download the program must end (the next start installs it).
    bool encerrarPrograma() const { return encerrar_; }

    void BtnAtualizarClick();

    QLabel* LblTitulo = nullptr;
    QProgressBar* PbProgresso = nullptr;
    QListWidget* LbStatus = nullptr;
    QProgressBar* Animacao = nullptr;
    QPushButton* BtnAtualizar = nullptr;

private:
    void parar();

    data::TDatacliente& dm_;
    QString versao_;
    bool encerrar_ = false;
};

}  // namespace app
