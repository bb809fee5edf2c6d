#pragma once

// The list of what ANVISA would refuse in a file about to be sent; the pharmacist chooses to
// correct first (the default, also Esc) or to send anyway.

#include "sngpc/UVerificaEnvio.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TConfirmaProblemas : public QDialog {
    Q_OBJECT
public:
    TConfirmaProblemas(QWidget* parent, const std::vector<sngpc::ProblemaEnvio>& problemas);

    QLabel* LblAviso;
    QTableWidget* GridProblemas;
    QPushButton* BtnCorrigir;  // rejects: nothing is sent
    QPushButton* BtnEnviar;    // accepts: the file is sent as it is
};
