#pragma once
// "Importação de XML de Notas Fiscais": lists the medicine batches of an NF-e file, lets the user
// correct and select them, and hands header and selected rows to the entry screen.

#include "data/Sessao.h"
#include "movements/UImportaXML.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace data {
class TDatacliente;
}

namespace movements {

class TEntradas;

class TFrmImportaXML : public QDialog {
    Q_OBJECT
public:
    TFrmImportaXML(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, TEntradas& entradas);

    enum Coluna {
        ColX,
        ColCodigo,
        ColRegistro,
        ColDescricao,
        ColLote,
        ColQuantidade,
        ColUnidade,
        ColVencimento,
        ColClasse
    };

    QLineEdit* EdtDataNota = nullptr;
    QLineEdit* EdtNumeroNota = nullptr;
    QLineEdit* EdtFornecedor = nullptr;
    QLineEdit* EdtRazaoSocial = nullptr;
    QLineEdit* EdtNomeFantasia = nullptr;
    QLabel* LblTipoEntrada = nullptr;
    QTableWidget* Grade = nullptr;
    QLabel* LblStatus = nullptr;
    QPushButton* BtnImportar = nullptr;
    QPushButton* BtnNovo = nullptr;
    QPushButton* BtnOutroCodigo = nullptr;
    QPushButton* BtnMarcar = nullptr;
    QPushButton* BtnDesmarcar = nullptr;
    QRadioButton* RbTodos = nullptr;
    QRadioButton* RbMarcados = nullptr;
    QRadioButton* RbDesmarcados = nullptr;
    QPushButton* BtnLancar = nullptr;

    const std::vector<LinhaImportacao>& linhas() const { return linhas_; }
    // Reads a file (the chooser's answer); false when nothing was read.
    bool ImportarArquivo(const QString& caminho);
    void BtnImportarClick();
    void BtnNovoClick();
    void BtnOutroCodigoClick();
    void MarcarTodos(bool marcar);
    bool BtnLancarClick();
    // Edits a cell as the grid does (text columns and the two choice columns); false when refused.
    bool EditarCelula(int linha, int coluna, const QString& valor);
    void AlternarSelecao(int linha);
    int linhaAtual() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrar();
    void mostrarLinha(int i);
    void atualizarStatus();
    void filtrar();
    void marcarCadastrado(int i, const QString& codigo);

    data::TDatacliente& dm_;
    data::Sessao sessao_;
    TEntradas& entradas_;
    std::vector<LinhaImportacao> linhas_;
    NotaNFe nota_;
    QDate dataNota_;
    QString tipoEntrada_;
    bool carregando_ = false;
};

}  // namespace movements
