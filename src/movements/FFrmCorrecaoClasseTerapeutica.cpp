/*
 * Lists every lot of one MS registration with its therapeutic class and switches all of them to
 * the class chosen in the combo box. Opened from the menu, the registration is typed and then
 * searched. Opened with a registroMS, inventory mode fixes the field and disables the search
 * button. In that mode a successful change records the new class in classeAlterada_ and closes
 * with accept instead of refreshing. The first show runs a silent search, and later searches by
 * button or Enter warn when nothing matches.
 */
#include "movements/FFrmCorrecaoClasseTerapeutica.h"

#include "movements/Correcoes.h"
#include "movements/UCorrecoes.h"

#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "data/UDatacliente.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace movements {

namespace {
const QString kTitulo = QStringLiteral("Correção de Classe Terapêutica");
}  // namespace

TFrmCorrecaoClasseTerapeutica::TFrmCorrecaoClasseTerapeutica(QWidget* pai, data::TDatacliente& dm, const data::Sessao&,
                                                             const QString& registroMS)
    : QDialog(pai), dm_(dm), inventario_(!registroMS.isEmpty()) {
    setObjectName(QStringLiteral("TFrmCorrecaoClasseTerapeutica"));
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    // The MS registration mask shapes the typed text, and registro() strips it back to digits.
    edtPesquisa->setInputMask(QString::fromLatin1(MascaraRegistroMS) + QStringLiteral(";_"));
    edtPesquisa->setProperty("searchBox", true);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(true); });
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] { Pesquisar(true); });

    modelo = new GridModel(this);
    modelo->setColumns({QStringLiteral("REGISTROMS"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
                        QStringLiteral("CLASSETERAPEUTICA")},
                       {QStringLiteral("Registro MS"), QStringLiteral("Produto"), QStringLiteral("Lote"),
                        QStringLiteral("Classe Terapêutica")});
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    attachGrid(grade, modelo);
    grade->horizontalHeader()->setStretchLastSection(true);

    cbClasse = new QComboBox(this);
    cbClasse->setObjectName(QStringLiteral("cbClasse"));
    cbClasse->addItems({QStringLiteral("ANTIMICROBIANO"), QStringLiteral("CONTROLADO")});
    // No class is preselected, so the user must pick one. Until then the validator sees empty
    // text.
    cbClasse->setCurrentIndex(-1);
    auto* rotulo = new QLabel(QStringLiteral("Alterar todos os produtos acima para a &classe terapêutica"), this);
    rotulo->setBuddy(cbClasse);
    btnAlterar = new QPushButton(QStringLiteral("&Alterar Classe"), this);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnAlterar->setAutoDefault(false);
    connect(btnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });

    auto* rotuloPesquisa = new QLabel(QStringLiteral("&Registro MS"), this);
    rotuloPesquisa->setBuddy(edtPesquisa);
    auto* topo = new QHBoxLayout;
    topo->addWidget(rotuloPesquisa);
    topo->addWidget(edtPesquisa, 1);
    topo->addWidget(btnPesquisar);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(rotulo);
    baixo->addWidget(cbClasse, 1);
    baixo->addWidget(btnAlterar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(topo);
    lay->addWidget(grade, 1);
    lay->addLayout(baixo);
    resize(760, 420);
    PrepararJanela(this, kTitulo);

    if (inventario_) {
        edtPesquisa->setText(registroMS);
        // The registration given by the inventory can be neither edited nor searched again.
        edtPesquisa->setReadOnly(true);
        btnPesquisar->setEnabled(false);
    }
}

QString TFrmCorrecaoClasseTerapeutica::registro() const {
    QString d;
    // For example, a masked "1.2345.6789" yields "123456789". Placeholders and punctuation are
    // dropped.
    for (QChar c : edtPesquisa->text())
        if (c.isDigit()) d += c;
    return d;
}

void TFrmCorrecaoClasseTerapeutica::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // mostrada_ makes the initial search run only on the first show, not each time the dialog is
    // shown again.
    if (mostrada_) return;
    mostrada_ = true;
    // No warning is given here, so opening the dialog with an empty field shows an empty grid
    // silently.
    Pesquisar(false);
    (inventario_ ? static_cast<QWidget*>(cbClasse) : edtPesquisa)->setFocus();
}

void TFrmCorrecaoClasseTerapeutica::Pesquisar(bool avisar) {
    // Clearing the combo forces a fresh class choice after each search.
    cbClasse->setCurrentIndex(-1);
    QList<QVariantList> linhas;
    try {
        for (const LoteClasse& l : PesquisarLotesClasse(dm_, registro()))
            linhas.append({FormataRegistroMS(l.registroMS), l.produto, l.lote, ClasseComoTexto(l.classe)});
    } catch (const fb::Error& e) {
        // Rows gathered before a database error are still shown.
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    modelo->setRows(linhas);
    if (linhas.isEmpty() && avisar)
        Dialogs::instance().warning(this, kTitulo, QStringLiteral("Não existe nenhum registro MS com este número!!!"));
}

void TFrmCorrecaoClasseTerapeutica::BtnAlterarClick() {
    // The validator is told whether the grid is empty and is given the chosen text. Its result
    // names the field to focus.
    if (const auto r = ValidarAlteracaoClasse(modelo->rowCount() == 0, cbClasse->currentText())) {
        Dialogs::instance().warning(this, kTitulo, r->mensagem);
        if (auto* w = findChild<QWidget*>(r->campo)) w->setFocus();
        return;
    }
    // The combo's display text is converted to the stored class value before saving.
    const QString classe = ClasseDoTexto(cbClasse->currentText());
    try {
        // Changes the class for the whole registration, not only for the selected grid row.
        AlterarClasseRegistro(dm_, registro(), classe);
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    if (inventario_) {
        classeAlterada_ = classe;
        accept();
        return;
    }
    // Outside inventory mode the grid is refreshed to show the new class before the success
    // message.
    Pesquisar(false);
    Dialogs::instance().information(this, kTitulo, QStringLiteral("Classe Terapêutica alterada com sucesso!!!"));
}

void AbrirCorrecaoClasseTerapeutica(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TFrmCorrecaoClasseTerapeutica(pai, dm, sessao); });
}

std::optional<QString> AlterarClasseTerapeutica(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                                const QString& registroMS) {
    // Runs modally. The returned class is the one recorded, which only a successful change made
    // with a given registroMS sets.
    TFrmCorrecaoClasseTerapeutica janela(pai, dm, sessao, registroMS);
    janela.exec();
    return janela.classeAlterada();
}

}  // namespace movements
