// The balance (BSPO, BMPO) and monthly notification (RMNRA, RMNRB) windows.
#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"
#include "reports/FRelatorios.h"
#include "reports/Relatorios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace reports {

namespace {

// One header field of the balance and monthly windows: the column name is the key shared by
// camposDe, campoEmpresa, the campos_ map and the edit's object name (for example "edtTELEFONE");
// tamanho becomes the edit's maximum length.
struct CampoCabecalho {
    const char* coluna;
    const char* rotulo;
    int tamanho;
};

// Header fields of each window, in the order of the form (labels as the windows show them).
std::vector<CampoCabecalho> camposDe(const QString& relatorio) {
    // Both RMNR windows share this five-field list. Here the licence number comes last, while the
    // balance windows show it first; the vector order is the order of the form rows.
    if (relatorio.startsWith(QLatin1String("RMNR")))
        return {{"NOMERESPONSAVEL", "Farmacêutico Responsável", 40},
                {"NUMEROCRF", "Número do C.R.F.", 15},
                {"SECRETARIASAUDE", "Secretaria de Saúde", 40},
                {"VIGILANCIASANITARIA", "Vigilância Sanitária", 40},
                {"NUMEROLICENCA", "Número da Licença", 20}};
    // BSPO and BMPO share these eight fields. Only BSPO appends the portaria field, so BSPO shows
    // nine rows and BMPO eight.
    std::vector<CampoCabecalho> v = {{"NUMEROLICENCA", "Número da Licença", 20},
                                     {"TELEFONE", "Número do Telefone", 15},
                                     {"FAX", "Número do Fax", 15},
                                     {"BMPOREGIAO", "Região", 25},
                                     {"NOMERESPONSAVEL", "Responsável pelo preenchimento", 40},
                                     {"NUMEROCRF", "Número do C.R.F./Q", 15},
                                     {"SECRETARIASAUDE", "Secretaria de Saúde", 40},
                                     {"VIGILANCIASANITARIA", "Vigilância Sanitária", 40}};
    if (relatorio == QLatin1String("BSPO")) v.push_back({"PORTARIABSPO", "Ref. a Portaria número", 20});
    return v;
}

// Returns a pointer into the caller's Empresa, found through a pointer-to-member table, so the
// same lookup serves both reading (carregar) and writing (BtnGravarClick). An unknown column gives
// nullptr, and both callers skip it. Every column that camposDe produces has an entry here.
QString* campoEmpresa(Empresa& e, const QString& coluna) {
    static const std::pair<const char*, QString Empresa::*> mapa[] = {
        {"NUMEROLICENCA", &Empresa::numeroLicenca},
        {"TELEFONE", &Empresa::telefone},
        {"FAX", &Empresa::fax},
        {"BMPOREGIAO", &Empresa::bmpoRegiao},
        {"NOMERESPONSAVEL", &Empresa::nomeResponsavel},
        {"NUMEROCRF", &Empresa::numeroCrf},
        {"SECRETARIASAUDE", &Empresa::secretariaSaude},
        {"VIGILANCIASANITARIA", &Empresa::vigilanciaSanitaria},
        {"PORTARIABSPO", &Empresa::portariaBspo}};
    for (const auto& [c, m] : mapa)
        if (coluna == QLatin1String(c)) return &(e.*m);
    return nullptr;
}

// The RMNR windows get only their own lists; BSPO and BMPO get every list in kListas. The order
// returned is the order of the checkboxes in the grid.
QStringList listasDaJanela(const QString& relatorio) {
    if (relatorio == QLatin1String("RMNRA")) return {"A1", "A2", "A3"};
    if (relatorio == QLatin1String("RMNRB")) return {"B1", "B2"};
    return kListas;
}

// Any name other than BSPO, BMPO and RMNRA falls through to the RMNRB title.
QString tituloDe(const QString& relatorio) {
    if (relatorio == QLatin1String("BSPO")) return QStringLiteral("B.S.P.O.");
    if (relatorio == QLatin1String("BMPO")) return QStringLiteral("B.M.P.O.");
    if (relatorio == QLatin1String("RMNRA"))
        return QStringLiteral("Relatório Mensal de Notificação de Receita A (R.M.N.R.A.)");
    return QStringLiteral("Relatório Mensal de Notificação de Receita B2 (RMNRB2)");
}

}  // namespace

// Builds the header form, the list grid, the period group and the buttons, then loads the stored
// data. carregar and atualizarDatas run last because they read campos_, listas_ and mes_ or
// ano_/periodos_, which must all exist by then.
TJanelaBalanco::TJanelaBalanco(data::TDatacliente& dm, const QString& relatorio, QWidget* parent)
    : QDialog(parent), dm_(dm), relatorio_(relatorio) {
    // For example "TBSPO" or "TRMNRA".
    setObjectName(QStringLiteral("T") + relatorio);
    auto* lay = new QVBoxLayout(this);

    auto* cab = new QGroupBox(QStringLiteral("Dados do Cabeçalho"), this);
    auto* form = new QFormLayout(cab);
    // Each edit is registered in campos_ under its column; carregar and BtnGravarClick walk this
    // map rather than the form.
    for (const auto& c : camposDe(relatorio)) {
        auto* e = new QLineEdit(cab);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(c.coluna));
        e->setMaxLength(c.tamanho);
        form->addRow(QString::fromUtf8(c.rotulo), e);
        campos_.insert(QString::fromLatin1(c.coluna), e);
    }
    lay->addWidget(cab);

    auto* gl = new QGroupBox(QStringLiteral("Listas"), this);
    auto* grade = new QGridLayout(gl);
    int i = 0;
    for (const QString& l : listasDaJanela(relatorio)) {
        auto* cb = new QCheckBox(QStringLiteral("Lista ") + l, gl);
        cb->setObjectName(QStringLiteral("chk") + l);
        // Four checkboxes per row: the fifth list (i = 4) lands on row 1, column 0.
        grade->addWidget(cb, i / 4, i % 4);
        listas_.insert(l, cb);
        ++i;
    }
    auto* botoesListas = new QHBoxLayout;
    auto* todas = new QPushButton(QStringLiteral("&Marcar Todas"), gl);
    todas->setObjectName(QStringLiteral("btnMarcarTodas"));
    // listas_.keys() names every list shown, so every box gets checked.
    connect(todas, &QPushButton::clicked, this, [this] { MarcarListas(listas_.keys()); });
    auto* nenhuma = new QPushButton(QStringLiteral("&Desmarcar Todas"), gl);
    nenhuma->setObjectName(QStringLiteral("btnDesmarcarTodas"));
    connect(nenhuma, &QPushButton::clicked, this, [this] { MarcarListas({}); });
    botoesListas->addWidget(todas);
    botoesListas->addWidget(nenhuma);
    // Only BMPO and RMNRB get the default-lists button; ListasPadrao supplies the lists it marks.
    if (relatorio == QLatin1String("BMPO") || relatorio == QLatin1String("RMNRB")) {
        auto* padrao = new QPushButton(QStringLiteral("Marcar Listas &Padrão"), gl);
        padrao->setObjectName(QStringLiteral("btnMarcarPadrao"));
        connect(padrao, &QPushButton::clicked, this, [this] { MarcarListas(ListasPadrao(relatorio_)); });
        botoesListas->addWidget(padrao);
    }
    // (i + 3) / 4 rounds i / 4 up, so the buttons take the first free row: 3 lists put them on row
    // 1, 4 lists also on row 1, 5 lists on row 2.
    grade->addLayout(botoesListas, (i + 3) / 4, 0, 1, 4);
    lay->addWidget(gl);

    auto* gp = new QGroupBox(mensal() ? QStringLiteral("Mes e Ano de Apuração") : QStringLiteral("Período"), this);
    auto* per = new QGridLayout(gp);
    // The default month or year comes from the server's date, not the local clock.
    const QDate hoje = dm_.DataServidor();
    inicio_ = new QLineEdit(gp);
    fim_ = new QLineEdit(gp);
    inicio_->setObjectName(QStringLiteral("edtDataInicial"));
    fim_->setObjectName(QStringLiteral("edtDataFinal"));
    // Start and end only display the period that atualizarDatas derives; the user cannot edit them
    // or tab into them.
    inicio_->setReadOnly(true);
    fim_->setReadOnly(true);
    inicio_->setFocusPolicy(Qt::NoFocus);
    fim_->setFocusPolicy(Qt::NoFocus);
    if (mensal()) {
        mes_ = new QLineEdit(gp);
        mes_->setObjectName(QStringLiteral("edtMes"));
        // The mask takes MM/YYYY, with "_" for blanks; an incomplete entry later parses as an
        // invalid date.
        mes_->setInputMask(QStringLiteral("00/0000;_"));
        mes_->setText(hoje.toString(QStringLiteral("MM/yyyy")));
        connect(mes_, &QLineEdit::textChanged, this, [this] { atualizarDatas(); });
        per->addWidget(mes_, 0, 0);
    } else {
        ano_ = new QSpinBox(gp);
        ano_->setObjectName(QStringLiteral("edtExercicio"));
        ano_->setRange(1900, 9999);
        ano_->setValue(hoje.year());
        per->addWidget(new QLabel(QStringLiteral("Exercício"), gp), 0, 0);
        per->addWidget(ano_, 0, 1);
        periodos_ = new QButtonGroup(this);
        const char* nomes[] = {"&1°. Trimestre", "&2°. Trimestre", "&3°. Trimestre", "&4°. Trimestre", "&Anual"};
        for (int t = 0; t < 5; ++t) {
            auto* rb = new QRadioButton(QString::fromUtf8(nomes[t]), gp);
            rb->setObjectName(t < 4 ? QStringLiteral("rbTrimestre%1").arg(t + 1) : QStringLiteral("rbAnual"));
            // Quarters get ids 1 to 4 and "Anual" gets 0. checkedId() passes this id straight to
            // PeriodoTrimestre and to PrepararBSPO/PrepararBMPO.
            periodos_->addButton(rb, t < 4 ? t + 1 : 0);
            per->addWidget(rb, 1, t);
        }
        // button() returns nullptr for an id with no button, so TrimestreDe must return 0 to 4
        // here.
        periodos_->button(TrimestreDe(hoje))->setChecked(true);
        connect(periodos_, &QButtonGroup::idClicked, this, [this] { atualizarDatas(); });
        // A change of year or of period button recomputes the displayed dates at once.
        connect(ano_, &QSpinBox::valueChanged, this, [this] { atualizarDatas(); });
    }
    per->addWidget(inicio_, 2, 0, 1, 2);
    per->addWidget(fim_, 2, 2, 1, 2);
    lay->addWidget(gp);

    auto* botoes = new QHBoxLayout;
    if (!mensal()) {
        auto* instr = new QPushButton(QStringLiteral("&Instruções para geração do Relatório"), this);
        instr->setObjectName(QStringLiteral("btnInstrucoes"));
        connect(instr, &QPushButton::clicked, this, [this] {
            Dialogs::instance().information(
                this, windowTitle(),
                QStringLiteral("Confira os dados do cabeçalho e as listas, escolha o exercício e o período e clique "
                               "em \"Gerar Relatório\". Os dados são gravados antes da geração; no relatório "
                               "visualizado é possível imprimir ou salvar em PDF."));
        });
        botoes->addWidget(instr);
    }
    botoes->addStretch();
    auto* gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    gravar->setObjectName(QStringLiteral("btnGravar"));
    connect(gravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(cancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    gerar_ = new QPushButton(QStringLiteral("Gerar &Relatório"), this);
    gerar_->setObjectName(QStringLiteral("btnGerar"));
    connect(gerar_, &QPushButton::clicked, this, [this] { BtnGerarClick(); });
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    botoes->addWidget(gerar_);
    lay->addLayout(botoes);

    PrepararJanela(this, tituloDe(relatorio));
    carregar();
    atualizarDatas();
}

// RMNRA and RMNRB are the monthly windows. This choice decides whether mes_ or ano_/periodos_ are
// created; the others stay null.
bool TJanelaBalanco::mensal() const {
    return relatorio_.startsWith(QLatin1String("RMNR"));
}

// Rereads the stored Empresa and the list selection, overwriting whatever is on screen. The
// constructor and Cancelar both use it, so Cancelar discards unsaved edits.
void TJanelaBalanco::carregar() {
    Empresa e = LerEmpresa(dm_);
    for (auto it = campos_.begin(); it != campos_.end(); ++it)
        if (QString* v = campoEmpresa(e, it.key())) it.value()->setText(*v);
    MarcarListas(LerListas(dm_, relatorio_));
}

void TJanelaBalanco::MarcarListas(const QStringList& listas) {
    // Each box is checked exactly when its key is in the given list. Names with no box are
    // ignored, and an empty list unchecks every box.
    for (auto it = listas_.begin(); it != listas_.end(); ++it) it.value()->setChecked(listas.contains(it.key()));
}

// Iterates kListas rather than the map, so the result follows kListas order and skips lists this
// window does not show.
QStringList TJanelaBalanco::listasMarcadas() const {
    QStringList v;
    for (const QString& l : kListas)
        if (listas_.contains(l) && listas_[l]->isChecked()) v << l;
    return v;
}

Periodo TJanelaBalanco::periodo() const {
    if (mensal()) {
        // Prefixing "01/" turns MM/yyyy into the first day of that month. A partly filled mask
        // fails to parse and yields a Periodo with invalid dates.
        const QDate d = QDate::fromString(QStringLiteral("01/") + mes_->text(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? PeriodoMes(d.year(), d.month()) : Periodo{};
    }
    return PeriodoTrimestre(ano_->value(), periodos_->checkedId());
}

void TJanelaBalanco::atualizarDatas() {
    const Periodo p = periodo();
    inicio_->setText(DataParaTexto(p.inicio));
    fim_->setText(DataParaTexto(p.fim));
}

// Starts from the stored Empresa so that columns with no field on this window keep their stored
// values. Returns false after showing the error, which makes BtnGerarClick stop.
bool TJanelaBalanco::BtnGravarClick() {
    Empresa e = LerEmpresa(dm_);
    for (auto it = campos_.begin(); it != campos_.end(); ++it)
        if (QString* v = campoEmpresa(e, it.key())) *v = it.value()->text().trimmed();
    try {
        GravarCabecalho(dm_, e);
        // The RMNR windows show only their lists; the others stay as stored.
        QStringList marcadas = listasMarcadas();
        // Stored lists of this report that have no checkbox here are appended to the selection, so
        // saving does not clear them.
        if (mensal())
            for (const QString& l : LerListas(dm_, relatorio_))
                if (!listas_.contains(l)) marcadas << l;
        GravarListas(dm_, relatorio_, marcadas);
    } catch (const std::exception& ex) {
        Dialogs::instance().error(this, windowTitle(), QString::fromUtf8(ex.what()));
        return false;
    }
    return true;
}

void TJanelaBalanco::BtnCancelarClick() {
    carregar();
}

void TJanelaBalanco::BtnGerarClick() {
    const Periodo p = periodo();
    // The period is checked before anything is saved, so an invalid month writes nothing.
    if (!p.inicio.isValid()) {
        Dialogs::instance().error(this, windowTitle(), QStringLiteral("'%1' não é um mês válido").arg(mes_->text()));
        mes_->setFocus();
        return;
    }
    // Generation goes on only when saving the header and lists succeeded.
    if (!BtnGravarClick()) return;
    // The button stays disabled while the report is prepared and previewed, and is re-enabled
    // whether that succeeds or throws.
    gerar_->setEnabled(false);
    try {
        Relatorio r;
        // BSPO and BMPO take the year and the period id (0 for annual). The RMNR reports take the
        // report name and the year and month of the period's start.
        if (relatorio_ == QLatin1String("BSPO"))
            r = PrepararBSPO(dm_, ano_->value(), periodos_->checkedId());
        else if (relatorio_ == QLatin1String("BMPO"))
            r = PrepararBMPO(dm_, ano_->value(), periodos_->checkedId());
        else
            r = PrepararRMNR(dm_, relatorio_, p.inicio.year(), p.inicio.month());
        Visualizar(this, r);
    } catch (const std::exception& ex) {
        Dialogs::instance().error(this, windowTitle(), QString::fromUtf8(ex.what()));
    }
    gerar_->setEnabled(true);
    gerar_->setFocus();
}

}  // namespace reports
