#pragma once
// The sending form "SNGPC - Geração de Arquivo": offers the inventory or the next period,
// sends it through the web service or saves the package for ANVISA's site, and shows the
// validation status of the last file on request.

#include "data/Sessao.h"
#include "sngpc/URegrasEnvio.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace data {
class TDatacliente;
}

namespace sngpc {

class TArqSNGPC : public QDialog {
    Q_OBJECT
public:
    TArqSNGPC(data::TDatacliente& dm, const data::Sessao& sessao, QWidget* parent = nullptr);

    // Runs after each sending attempt that recorded something, so the main window refreshes its
    // credential and hash fields.
    std::function<void()> aoAtualizarCredenciais;

    const PeriodoEnvio& oferta() const { return oferta_; }
    TTipoEnvio TipoEnvio() const { return oferta_.tipo; }
    QDate Dataminima() const { return oferta_.dataMinima; }
    QDate Datamaxima() const { return oferta_.dataMaxima; }

    QGroupBox* GbPeriodo;
    QLineEdit* EdtDe;
    QLineEdit* EdtAte;
    QPushButton* BtnVerificar;
    QLabel* LblAviso;
    QGroupBox* GbTipoEnvio;
    QRadioButton* RbDireto;
    QRadioButton* RbSite;
    QLabel* LblTipo;
    QPushButton* BtnEnviar;

    void BtnEnviarClick();
    void BtnVerificarClick();

private:
    void FormShow();
    void atualizarBotao();
    void enviar(const QDate& ate);

    data::TDatacliente& dm_;
    data::Sessao sessao_;
    PeriodoEnvio oferta_;
};

// "Status da Validação do Arquivo XML na ANVISA": the status text, read-only.
class TStatusValidacao : public QDialog {
    Q_OBJECT
public:
    TStatusValidacao(const QString& texto, QWidget* parent = nullptr);
    QPlainTextEdit* Memo;
    QPushButton* BtnFechar;
};

// Opens the sending form over the main window. Returns true when the program must close
// (a file was received by ANVISA).
bool AbrirArqSNGPC(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao,
                   const std::function<void()>& aoAtualizarCredenciais = {});

}  // namespace sngpc
