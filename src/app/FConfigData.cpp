/*
 * Builds a dialog where the user picks whether the next file sent is the inventory file or the
 * movements file, shows the suggested start date for that choice, and stores a new start date.
 * Clicking a radio button runs escolheu, which fills the date field from the server date or from
 * the stored inventory date. The button runs BtnAlterarDataClick, which validates the typed text,
 * saves it through GravarInicioEnvio and then calls the optional aoAlterar callback. Database
 * errors of type fb::Error are caught and shown as messages, and the dialog stays open.
 */
#include "app/FConfigData.h"

#include "app/UConfigData.h"
#include "app/URegrasConfigData.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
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
    aviso->setStyleSheet(temaEscuro() ? QStringLiteral("color: #ff8a80; font-weight: bold;")
                                      : QStringLiteral("color: #c62828; font-weight: bold;"));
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
    alterar_ = new QPushButton(QStringLiteral("&Alterar Data"), this);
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
    // Movements is checked first so the field starts with the server date; setChecked does not
    // emit idClicked, so escolheu has to be called explicitly here.
    movimentacao_->setChecked(true);
    escolheu();
}

void TFrmConfigData::escolheu() {
    try {
        // Movements suggest the server's current date; inventory suggests the date already stored
        // for the inventory.
        const QDate d = movimentacao_->isChecked() ? dm_.DataServidor() : DataInventario(dm_);
        data_->setText(DataParaTexto(d));
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, QStringLiteral("Falha ao ler as datas: ") + e.message());
    }
}

bool TFrmConfigData::BtnAlterarDataClick() {
    Dialogs& dlg = Dialogs::instance();
    const bool inventario = inventario_->isChecked();
    const QDate d = TextoParaData(data_->text());
    try {
        // The first movement date is read from the database only for an inventory with a valid
        // typed date; in every other case an invalid QDate goes to ValidarInicioEnvio.
        const QDate primeira = inventario && d.isValid() ? PrimeiraMovimentacao(dm_) : QDate();
        // The raw text is passed rather than d, so the validation sees an entry that did not
        // convert to a date.
        if (const auto r = ValidarInicioEnvio(data_->text(), inventario, primeira)) {
            // A text that is no date is a conversion error; a date before the movements a warning.
            if (d.isValid())
                dlg.warning(this, kTitulo, r->mensagem);
            else
                dlg.error(this, kTitulo, r->mensagem);
            data_->setFocus();
            return false;
        }
        // The current clock time is stored together with the chosen date.
        GravarInicioEnvio(dm_, inventario, d, QTime::currentTime());
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, QStringLiteral("Falha ao alterar a data de envio: ") + e.message());
        return false;
    }
    // alterou_ is set only after a successful save, and aoAlterar runs before the success message,
    // so the caller refreshes while the message is still to come.
    alterou_ = true;
    if (aoAlterar) aoAlterar();
    dlg.information(this, kTitulo, QStringLiteral("Data alterada com sucesso!!!"));
    return true;
}

}  // namespace app
