#pragma once
// The report windows: options, "Gerar Relatório" and the preview. Each opens through its
// Abrir function (Relatorios.h).

#include "reports/URelatorios.h"
#include "reports/engine/Relatorio.h"

#include <QDialog>
#include <QMap>

class QButtonGroup;
class QCheckBox;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QLabel;

namespace data {
class TDatacliente;
}

namespace reports {

// The balance and monthly report windows: header data saved to PADRAO, the list selection,
// the period. `relatorio` is "BSPO", "BMPO", "RMNRA" or "RMNRB".
class TJanelaBalanco : public QDialog {
    Q_OBJECT
public:
    TJanelaBalanco(data::TDatacliente& dm, const QString& relatorio, QWidget* parent = nullptr);
    bool BtnGravarClick();
    void BtnCancelarClick();
    void BtnGerarClick();
    void MarcarListas(const QStringList& listas);
    QStringList listasMarcadas() const;
    Periodo periodo() const;  // invalid dates when the month typed is not valid

private:
    void carregar();
    void atualizarDatas();
    bool mensal() const;

    data::TDatacliente& dm_;
    QString relatorio_;
    QMap<QString, QLineEdit*> campos_;
    QMap<QString, QCheckBox*> listas_;
    QSpinBox* ano_ = nullptr;
    QButtonGroup* periodos_ = nullptr;
    QLineEdit* mes_ = nullptr;
    QLineEdit* inicio_ = nullptr;
    QLineEdit* fim_ = nullptr;
    QPushButton* gerar_ = nullptr;
};

class TBSPO : public TJanelaBalanco {
    Q_OBJECT
public:
    TBSPO(data::TDatacliente& dm, QWidget* parent = nullptr) : TJanelaBalanco(dm, QStringLiteral("BSPO"), parent) {}
};
class TBMPO : public TJanelaBalanco {
    Q_OBJECT
public:
    TBMPO(data::TDatacliente& dm, QWidget* parent = nullptr) : TJanelaBalanco(dm, QStringLiteral("BMPO"), parent) {}
};
class TRMNRA : public TJanelaBalanco {
    Q_OBJECT
public:
    TRMNRA(data::TDatacliente& dm, QWidget* parent = nullptr) : TJanelaBalanco(dm, QStringLiteral("RMNRA"), parent) {}
};
class TRMNRB : public TJanelaBalanco {
    Q_OBJECT
public:
    TRMNRB(data::TDatacliente& dm, QWidget* parent = nullptr) : TJanelaBalanco(dm, QStringLiteral("RMNRB"), parent) {}
};

// Common part of the option windows: a "Gerar Relatório" button that builds the report and
// previews it, showing a refusal's message instead.
class TJanelaOpcoes : public QDialog {
    Q_OBJECT
public:
    TJanelaOpcoes(data::TDatacliente& dm, const QString& titulo, QWidget* parent);
    void BtnGerarClick();

protected:
    // Builds the report from the options; returns false (after a message) when they are invalid.
    virtual bool preparar(Relatorio& r) = 0;
    // A DD/MM/YYYY field, initialised with `d`.
    QLineEdit* campoData(const QString& nome, const QDate& d);
    // The "De ... até" group of a period, added to `lay`; fills `de` and `ate`.
    void grupoPeriodo(QBoxLayout* lay, const QString& titulo, const QDate& de0, const QDate& ate0, QLineEdit*& de,
                      QLineEdit*& ate);
    // The date typed, or an invalid date after the message and the focus on the field.
    QDate lerData(QLineEdit* campo);
    QPushButton* botaoGerar();

    data::TDatacliente& dm_;
    QString titulo_;
    QPushButton* gerar_ = nullptr;
};

class TFrmLivro : public TJanelaOpcoes {
    Q_OBJECT
public:
    explicit TFrmLivro(data::TDatacliente& dm, QWidget* parent = nullptr);

protected:
    bool preparar(Relatorio& r) override;

private:
    QLineEdit *de_, *ate_;
    QButtonGroup *tipo_, *classe_;
    QCheckBox *pagina_, *lotes_;
};

class TRelMovimentacao : public TJanelaOpcoes {
    Q_OBJECT
public:
    explicit TRelMovimentacao(data::TDatacliente& dm, QWidget* parent = nullptr);

protected:
    bool preparar(Relatorio& r) override;

private:
    QLineEdit *de_, *ate_, *numero_;
    QButtonGroup *movimento_, *tipo_, *classe_;
    QCheckBox* somenteNota_;
};

class TRelEstoqueAnvisa : public TJanelaOpcoes {
    Q_OBJECT
public:
    explicit TRelEstoqueAnvisa(data::TDatacliente& dm, QWidget* parent = nullptr);

protected:
    bool preparar(Relatorio& r) override;

private:
    QLineEdit* data_;
    QButtonGroup *tipo_, *apuracao_, *classe_;
};

class TVencLotes : public TJanelaOpcoes {
    Q_OBJECT
public:
    explicit TVencLotes(data::TDatacliente& dm, QWidget* parent = nullptr);

protected:
    bool preparar(Relatorio& r) override;

private:
    QLineEdit *de_, *ate_;
    QButtonGroup *tipo_, *ordem_;
    QCheckBox* semZerados_;
};

class TRelCompradores : public TJanelaOpcoes {
    Q_OBJECT
public:
    explicit TRelCompradores(data::TDatacliente& dm, QWidget* parent = nullptr);

protected:
    bool preparar(Relatorio& r) override;

private:
    QButtonGroup* ordem_;
};

}  // namespace reports
