#include "app/FConfigData.h"

#include "common/Janelas.h"
#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "data/UDatacliente.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kTitulo = QStringLiteral("Configuração de Data");

QDate dataInventario(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO")).toDate();
}
}  // namespace

TFrmConfigData::TFrmConfigData(data::TDatacliente& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrmConfigData"));
    auto* aviso =
        new QLabel(QStringLiteral("A T E N Ç Ã O !!! Somente execute esta função com a orientação da TREVALIS "
                                  "SYSTEM. Uma configuração errada nesta rotina pode comprometer gravemente a "
                                  "aprovação dos envios de arquivos xml."),
                   this);
    aviso->setObjectName(QStringLiteral("lblAviso"));
    aviso->setWordWrap(true);
    aviso->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    auto* grupo = new QGroupBox(QStringLiteral("Meu próximo envio será  de um "), this);
    inventario_ = new QRadioButton(QStringLiteral("ARQUIVO XML DO INVENTÁRIO"), grupo);
    movimentacao_ = new QRadioButton(QStringLiteral("ARQUIVO XML DE MOVIMENTAÇÕES"), grupo);
    inventario_->setObjectName(QStringLiteral("rbInventario"));
    movimentacao_->setObjectName(QStringLiteral("rbMovimentacao"));
    auto* opcoes = new QButtonGroup(this);
    opcoes->addButton(inventario_, 0);
    opcoes->addButton(movimentacao_, 1);
    auto* layGrupo = new QVBoxLayout(grupo);
    layGrupo->addWidget(inventario_);
    layGrupo->addWidget(movimentacao_);
    data_ = new QLineEdit(this);
    data_->setObjectName(QStringLiteral("edtData"));
    data_->setInputMask(QStringLiteral("00/00/0000;_"));
    alterar_ = new QPushButton(QStringLiteral("Alterar Data"), this);
    alterar_->setObjectName(QStringLiteral("btnAlterarData"));
    connect(alterar_, &QPushButton::clicked, this, [this] { BtnAlterarDataClick(); });
    connect(opcoes, &QButtonGroup::idClicked, this, [this] { escolheu(); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("A data inicial deste envio será"), data_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(aviso);
    lay->addWidget(grupo);
    lay->addLayout(form);
    lay->addWidget(alterar_, 0, Qt::AlignRight);
    setMinimumWidth(480);
    PrepararJanela(this, kTitulo);
    movimentacao_->setChecked(true);
    escolheu();
}

void TFrmConfigData::escolheu() {
    const QDate d = movimentacao_->isChecked() ? dm_.DataServidor() : dataInventario(dm_);
    data_->setText(DataParaTexto(d));
}

bool TFrmConfigData::BtnAlterarDataClick() {
    Dialogs& dlg = Dialogs::instance();
    const QDate d = TextoParaData(data_->text());
    if (!d.isValid()) {
        dlg.error(this, kTitulo, QStringLiteral("'%1' não é uma data válida").arg(data_->text()));
        data_->setFocus();
        return false;
    }
    const bool inventario = inventario_->isChecked();
    try {
        if (inventario) {
            const QDate primeira =
                dm_.ConsultarValor(
                       QStringLiteral("SELECT MIN(D) FROM ("
                                      " SELECT MIN(DATARECEBIMENTO) AS D FROM ENTRADACONTROLADOS"
                                      " UNION ALL SELECT MIN(DATAVENDA) FROM SAIDACONTROLADOS"
                                      " UNION ALL SELECT MIN(DATAPERDA) FROM ITENSPERDA"
                                      " UNION ALL SELECT MIN(DATATRANSFERENCIA) FROM TRANSFERENCIAANVISA) X"))
                    .toDate();
            if (primeira.isValid() && primeira <= d) {
                dlg.warning(this, kTitulo,
                            QStringLiteral("A data que você está querendo definir para o inventário já possui "
                                           "movimentações!!! A data do inventário sempre deve ser anterior a data das "
                                           "movimentações!!!"));
                data_->setFocus();
                return false;
            }
        }
        const QDate inventarioAtual = dataInventario(dm_);
        dm_.GarantirConexao();
        fb::Transaction t(dm_.IBVordane());
        {
            fb::Statement apaga(t, QStringLiteral("DELETE FROM VALIDACAOANVISA"));
            apaga.execute();
            fb::Statement hash(t, QStringLiteral("UPDATE PADRAO SET ULTIMOHASH = NULL"));
            hash.execute();
        }
        if (inventario) {
            fb::Statement apaga(t, QStringLiteral("DELETE FROM GRAVACAOINVENTARIO"));
            apaga.execute();
            fb::Statement grava(t, QStringLiteral("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:DATA)"));
            grava.set(QStringLiteral("DATA"), d);
            grava.execute();
        } else {
            fb::Statement grava(t,
                                QStringLiteral("INSERT INTO VALIDACAOANVISA (DATA, HORA, INICIOPERIODO, FINALPERIODO, "
                                               "HASH, ENVIOINVENTARIO, STATUSXML) "
                                               "VALUES (:DATA, :HORA, :INICIO, :FINAL, NULL, :ENVIO, 'A')"));
            grava.set(QStringLiteral("DATA"), d);
            grava.set(QStringLiteral("HORA"), QTime::currentTime());
            grava.set(QStringLiteral("INICIO"), d.addDays(-1));
            grava.set(QStringLiteral("FINAL"), d.addDays(-1));
            grava.set(QStringLiteral("ENVIO"),
                      d.addDays(-1) == inventarioAtual ? QStringLiteral("Y") : QStringLiteral("N"));
            grava.execute();
        }
        t.commit();
        dm_.FazBackup = true;
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, e.message());
        return false;
    }
    alterou_ = true;
    dm_.cursor(QStringLiteral("TBValidacao")).abrir();
    if (aoAlterar) aoAlterar();
    dlg.information(this, kTitulo, QStringLiteral("Data alterada com sucesso!!!"));
    return true;
}

}  // namespace app
