/*
 * Lists deleted movement items for a date period, filtered to medicines, inputs or both.
 * BtnExecutarClick checks both dates, maps the radio buttons to a FiltroHistorico, and puts the
 * rows from PesquisarHistorico into the ListaExclusao grid. Both dates start at the server's date,
 * or the local date when that query fails. The constructor ends with one search.
 */
#include "movements/FHistoricoExclusao.h"

#include "movements/Exclusoes.h"
#include "movements/FExcluiComum.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace movements {

namespace {
const QString kTitulo = QStringLiteral("Histórico de Exclusões");
}  // namespace

THistoricoExclusao::THistoricoExclusao(QWidget* pai, data::TDatacliente& dm, const data::Sessao&)
    : QDialog(pai), dm_(dm) {
    setObjectName(QStringLiteral("THistoricoExclusao"));
    QDate hoje;
    // The server date can fail with fb::Error; the local clock's date is used then, so the window
    // still opens.
    try {
        hoje = dm.DataServidor();
    } catch (const fb::Error&) {
        hoje = QDate::currentDate();
    }
    // Captures hoje by reference; it is only called within the constructor while hoje exists.
    auto campoData = [this, &hoje](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        // The mask accepts digits only and shows "_" for blanks; TextoParaData reads the result.
        e->setInputMask(QStringLiteral("00/00/0000;_"));
        e->setText(DataParaTexto(hoje));
        return e;
    };
    edtDe = campoData(QStringLiteral("edtDe"));
    edtAte = campoData(QStringLiteral("edtAte"));
    auto* periodo = new QGroupBox(QStringLiteral("Período de Apuração"), this);
    auto* layPeriodo = new QFormLayout(periodo);
    layPeriodo->addRow(QStringLiteral("&De"), edtDe);
    layPeriodo->addRow(QStringLiteral("A&té"), edtAte);
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    rbMedicamentos = new QRadioButton(QStringLiteral("&Medicamentos"), filtros);
    rbMedicamentos->setObjectName(QStringLiteral("rbMedicamentos"));
    rbInsumos = new QRadioButton(QStringLiteral("&Insumos"), filtros);
    rbInsumos->setObjectName(QStringLiteral("rbInsumos"));
    rbAmbos = new QRadioButton(QStringLiteral("&Ambos"), filtros);
    rbAmbos->setObjectName(QStringLiteral("rbAmbos"));
    // Ambos is checked by default, so the first search covers both kinds.
    rbAmbos->setChecked(true);
    auto* layFiltros = new QVBoxLayout(filtros);
    layFiltros->addWidget(rbMedicamentos);
    layFiltros->addWidget(rbInsumos);
    layFiltros->addWidget(rbAmbos);
    btnExecutar = new QPushButton(QStringLiteral("&Executar a Pesquisa"), this);
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
    btnExecutar->setAutoDefault(false);
    connect(btnExecutar, &QPushButton::clicked, this, [this] { BtnExecutarClick(); });
    grade = new ListaExclusao(
        this, QStringLiteral("grade"),
        {QStringLiteral("TIPO"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("TABELA"),
         QStringLiteral("CODIGOPRODUTO"), QStringLiteral("LOTE"), QStringLiteral("QUANTIDADE"),
         QStringLiteral("OPERADOR")},
        {QStringLiteral("Tipo"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Tabela"),
         QStringLiteral("Produto"), QStringLiteral("Lote"), QStringLiteral("Quantidade"), QStringLiteral("Operador")});
    grade->setDecimais(QStringLiteral("QUANTIDADE"), 3);
    auto* topo = new QHBoxLayout;
    topo->addWidget(periodo);
    topo->addWidget(filtros);
    topo->addWidget(btnExecutar, 0, Qt::AlignBottom);
    topo->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(topo);
    lay->addWidget(grade, 1);
    resize(860, 520);
    PrepararJanela(this, kTitulo);
    // The first search runs on today's date in both fields.
    BtnExecutarClick();
}

void THistoricoExclusao::BtnExecutarClick() {
    const QDate de = TextoParaData(edtDe->text());
    const QDate ate = TextoParaData(edtAte->text());
    // A period that does not read as dates lists nothing and says why.
    if (!de.isValid() || !ate.isValid()) {
        Dialogs::instance().warning(
            this, kTitulo,
            QStringLiteral("'%1' não é uma data válida").arg(de.isValid() ? edtAte->text() : edtDe->text()));
        (de.isValid() ? edtAte : edtDe)->setFocus();
        // The grid is emptied so earlier results do not appear to belong to the rejected period.
        grade->mostrar({});
        return;
    }
    // Ambos is chosen whenever neither of the other two buttons is checked.
    const FiltroHistorico filtro = rbMedicamentos->isChecked() ? FiltroHistorico::Medicamentos
                                   : rbInsumos->isChecked()    ? FiltroHistorico::Insumos
                                                               : FiltroHistorico::Ambos;
    QList<QVariantList> linhas;
    try {
        for (const LinhaHistorico& h : PesquisarHistorico(dm_, de, ate, filtro))
            linhas.append({h.tipo, h.data, h.hora, h.tabela, h.produto, h.lote, h.quantidade.toDouble(), h.operador});
    } catch (const fb::Error& e) {
        // The query throws before any row is appended, so the grid is then emptied.
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    grade->mostrar(linhas);
}

void AbrirHistoricoExclusoes(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new THistoricoExclusao(pai, dm, sessao); });
}

}  // namespace movements
