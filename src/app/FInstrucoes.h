#pragma once
// "Instruções para migração do SNGPC", shown while no inventory is recorded.

#include <QDialog>

class QPlainTextEdit;

namespace app {

class TFrmInstrucoes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInstrucoes(QWidget* parent = nullptr);
    QString texto() const;

private:
    QPlainTextEdit* texto_;
};

}  // namespace app
