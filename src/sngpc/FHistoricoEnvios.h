#pragma once
// "Histórico de Envios": the sendings kept under Enviados/, most recent first, and the record
// of the one selected (period, hashes, user and every reply of ANVISA).

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace sngpc {

class THistoricoEnvios : public QDialog {
    Q_OBJECT
public:
    THistoricoEnvios(const QString& pastaPrograma, QWidget* parent = nullptr);

    QTableWidget* Grade;
    QPlainTextEdit* Memo;
    QPushButton* BtnFechar;

private:
    void mostrar(int linha);
    QStringList registros_;
};

void AbrirHistoricoEnvios(QWidget* principal, const QString& pastaPrograma);

}  // namespace sngpc
