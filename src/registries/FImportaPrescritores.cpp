/*
 * Runs the prescriber import dialog. It shows one checkbox per state in a nine-column grid, with
 * the pharmacy's own state ticked at the start. The button reads the reference file from the
 * configured folder and passes the ticked states to ImportarPrescritores. Meanwhile
 * AndamentoJanela reports progress in the window's label and bar. While no box is ticked, the
 * dialog refuses to close, unless it has already been accepted.
 */
#include "registries/FImportaPrescritores.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/Configuracao.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/UPartes.h"
#include "registries/UReferencias.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace registries {

namespace {

const QString kTitulo = QStringLiteral("Importação de Prescritores");

// The window's own status line and bar.
class AndamentoJanela : public Andamento {
public:
    AndamentoJanela(QLabel* status, QProgressBar* barra) : status_(status), barra_(barra) {}
    void iniciar(const QString& texto, int maximo) override {
        status_->setText(texto);
        // A total of zero still gives the range 0..1. In Qt, a range of 0..0 would turn the bar
        // into a busy indicator.
        barra_->setRange(0, std::max(maximo, 1));
        barra_->setValue(0);
        // Lets the new text and range repaint before the long work starts.
        QCoreApplication::processEvents();
    }
    void avancar() override {
        barra_->setValue(barra_->value() + 1);
        // Events are pumped only every 200 steps, so 1000 steps repaint five times.
        if (++passos_ % 200 == 0) QCoreApplication::processEvents();
    }

private:
    QLabel* status_;
    QProgressBar* barra_;
    int passos_ = 0;
};

}  // namespace

TImportaPrescritores::TImportaPrescritores(QWidget* pai, data::TDatacliente& dm) : QDialog(pai), dm_(dm) {
    PrepararJanela(this, kTitulo);
    auto* layout = new QVBoxLayout(this);
    auto* texto = new QLabel(QStringLiteral("Selecione os estados que você deseja importar os prescritores. Para uma "
                                            "importação mais rápida, selecione somente os estados necessários."),
                             this);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    auto* grade = new QGridLayout;
    const QString proprio = EstadoFarmacia(dm_);
    int i = 0;
    for (const QString& uf : Estados()) {
        auto* c = new QCheckBox(uf, this);
        c->setObjectName(QStringLiteral("Chk") + uf);
        // Only the state returned by EstadoFarmacia starts ticked.
        c->setChecked(uf == proprio);
        estados_.insert(uf, c);
        // Row i/9, column i%9: the tenth state, i=9, goes to row 1, column 0.
        grade->addWidget(c, i / 9, i % 9);
        ++i;
    }
    layout->addLayout(grade);
    LblStatus = new QLabel(this);
    Barra = new QProgressBar(this);
    Barra->setValue(0);
    BtnImportar = new QPushButton(QStringLiteral("&Importar Prescritores"), this);
    BtnImportar->setObjectName(QStringLiteral("BtnImportar"));
    BtnImportar->setDefault(true);
    layout->addWidget(LblStatus);
    layout->addWidget(Barra);
    layout->addWidget(BtnImportar);
    connect(BtnImportar, &QPushButton::clicked, this, &TImportaPrescritores::BtnImportarClick);
}

bool TImportaPrescritores::algumMarcado() const {
    for (const QCheckBox* c : estados_)
        if (c->isChecked()) return true;
    return false;
}

void TImportaPrescritores::BtnImportarClick() {
    QStringList marcados;
    for (const QString& uf : Estados())
        if (estados_.value(uf)->isChecked()) marcados << uf;
    if (marcados.isEmpty()) {
        Dialogs::instance().warning(this, kTitulo, QStringLiteral("Você deve selecionar pelo menos 1 estado!!!"));
        return;
    }
    BtnImportar->setEnabled(false);
    // The controls stay disabled, because the dialog closes at the end of this method.
    for (QCheckBox* c : estados_) c->setEnabled(false);
    try {
        const QStringList linhas = LerLinhasReferencia(
            data::arquivoNaPasta(dm_.configuracao().pasta(), QString::fromLatin1(ArquivoPrescritores)));
        AndamentoJanela andamento(LblStatus, Barra);
        importados_ = ImportarPrescritores(dm_, linhas, marcados, &andamento);
    } catch (const ErroReferencia& e) {
        Dialogs::instance().error(this, kTitulo, e.mensagem());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    // Accept is reached after an error message too, so the dialog closes either way. On error,
    // importados_ keeps its earlier value.
    accept();
}

void TImportaPrescritores::reject() {
    // Escape and other rejects are ignored while no state is ticked.
    if (algumMarcado()) QDialog::reject();
}

void TImportaPrescritores::closeEvent(QCloseEvent* e) {
    // Blocks the window's close button in the same case as reject. After accept() has run, closing
    // always goes through.
    if (!algumMarcado() && result() != QDialog::Accepted) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

int ExecutarImportaPrescritores(QWidget* pai, data::TDatacliente& dm) {
    TImportaPrescritores janela(pai, dm);
    return janela.exec();
}

void AbrirImportaPrescritores(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    AbrirJanela(pai, [&dm](QWidget* p) -> QDialog* { return new TImportaPrescritores(p, dm); });
}

}  // namespace registries
