/*
 * Builds the loss-entry dialog on top of TLancamentosLote and keeps the pending losses in perdas_.
 * The constructor lays out the type choice, the stock search, the date and reason fields and the
 * pending grid, then hands the widgets to the base class through ordemTab and ligar. Launching
 * reads the shared item fields, checks a LancamentoPerda against the pending list and the exact
 * stock on the loss date, and appends only the Perda. Saving checks the whole list and passes it
 * to GravarPerdas. The base class reaches the list through the overridden count, remove, show,
 * clear, reset and focus members.
 */
#include "movements/FPerdas.h"

#include "common/Formatos.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"
#include "movements/FGradeEstoque.h"
#include "movements/URegrasPerdas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace movements {

TPerdas::TPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta)
    : TLancamentosLote(pai, dm, sessao, QStringLiteral("TPerdas"), QStringLiteral("Cadastro de Perdas")) {
    // The radio group from criarTipos is added first so it sits above the search, and
    // RbTransformacao receives its button through the pointer argument.
    corpo_->addWidget(criarTipos(&RbTransformacao));
    criarPesquisa(QStringLiteral("Digite o Código, Número, Nome ou Lote do medicamento ou insumo"),
                  OrigemEstoque::Perdas);

    auto* entrada = new QGridLayout;
    auto* lblData = new QLabel(QStringLiteral("&Data da perda"), this);
    EdtData = new QLineEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setInputMask(QStringLiteral("00/00/0000;_"));
    lblData->setBuddy(EdtData);
    auto* lblMotivo = new QLabel(QStringLiteral("M&otivo"), this);
    CbMotivo = new QComboBox(this);
    CbMotivo->setObjectName(QStringLiteral("CbMotivo"));
    CbMotivo->addItems(MotivosPerda());
    lblMotivo->setBuddy(CbMotivo);
    entrada->addWidget(lblData, 0, 0);
    entrada->addWidget(EdtData, 1, 0);
    entrada->addWidget(lblMotivo, 0, 1);
    entrada->addWidget(CbMotivo, 1, 1);
    // The shared item fields start in row 2 of the grid, below the date and reason label and field
    // rows.
    criarCamposItem(entrada, 2);
    corpo_->addLayout(entrada);

    // Column names are paired by position with the titles, and mostrarItens fills each row in this
    // same order.
    GradePerdas = criarLista(QStringLiteral("GradePerdas"),
                             {QStringLiteral("DATA"), QStringLiteral("PRODUTO"), QStringLiteral("MOTIVO"),
                              QStringLiteral("LOTE"), QStringLiteral("QUANTIDADE"), QStringLiteral("UNIDADE")},
                             {QStringLiteral("Data"), QStringLiteral("Produto"), QStringLiteral("Motivo"),
                              QStringLiteral("Lote"), QStringLiteral("Quantidade"), QStringLiteral("Unidade")});
    criarBotoes(QStringLiteral("F12 - &Gravar as Perdas"));

    ordemTab({Pesquisa->EdtPesquisa, Pesquisa->Grade, EdtData, CbMotivo, EdtQuantidade, CbUnidade, EdtCnpjFornecedor,
              BtnFornecedor, BtnLancar, GradePerdas, BtnExcluir, BtnGravar});
    // After a stock row is picked, the search hands the focus on to the loss date.
    Pesquisa->setProximo(EdtData);
    ligar(somenteConsulta);

    resize(900, 620);
    TipoClick();
    reiniciarItem();
    mostrarItens();
    Pesquisa->EdtPesquisa->setFocus();
}

void TPerdas::reiniciarItem() {
    // Each reset puts the current date back, so consecutive entries default to the same day.
    EdtData->setText(DataParaTexto(hojeOuRelogio()));
    EdtQuantidade->setText(QStringLiteral("1"));
    CbMotivo->setCurrentIndex(0);
    CbUnidade->setCurrentIndex(0);
}

void TPerdas::focarCampo(const QString& campo) {
    // Fields other than the search box are found by object name, so a name passed here must match
    // a setObjectName value such as "EdtData". An unknown name finds nothing and leaves the focus
    // where it is.
    QWidget* w = campo == QLatin1String(campos::Pesquisa) ? Pesquisa->EdtPesquisa : findChild<QWidget*>(campo);
    // A hidden supplier CNPJ field cannot take focus, so its lookup button takes the focus in its
    // place.
    if (w && !w->isVisible() && campo == QLatin1String(campos::CnpjFornecedor)) w = BtnFornecedor;
    if (w) w->setFocus();
}

void TPerdas::BtnLancarClick() {
    // Also guards calls that do not come from a click, such as a shortcut, while the button is
    // disabled.
    if (!BtnLancar->isEnabled()) return;
    const CamposItem c = lerCamposItem();
    LancamentoPerda l;
    l.selecionado = c.selecionado;
    l.estoqueLote = c.estoqueLote;
    l.dataDigitada = EdtData->text();
    Perda& p = l.perda;
    copiarCampos(c, p);
    p.DataPerda = TextoParaData(EdtData->text());
    // The reason is stored as the 1-based position in MotivosPerda(): the first item is saved as
    // "1".
    p.MotivoPerda = QString::number(CbMotivo->currentIndex() + 1);
    // The server date and the minimum date are read inside the callback, only when aceito runs the
    // validation.
    const bool ok = aceito([&] {
        l.hoje = dm_.DataServidor();
        l.dataMinima = dm_.DataMinima();
        // The stock query is passed as a callback, so the database is asked only if
        // ValidarLancamentoPerda needs the stock figure.
        return ValidarLancamentoPerda(l, perdas_, [&] {
            return dm_.AnalisaEstoqueExato(p.CodigoProduto, p.RegistroMS, p.DataPerda, p.Tipo, p.Lote);
        });
    });
    if (!ok) return;
    // Only the Perda is kept. The other LancamentoPerda fields serve the validation alone.
    perdas_.push_back(p);
    lancado();
}

void TPerdas::BtnGravarClick() {
    // The whole pending list is checked again before anything is written.
    if (!BtnGravar->isEnabled() || !aceito([this] { return ValidarGravacaoPerdas(perdas_); })) return;
    gravarItens([this](QString* erro) { return GravarPerdas(dm_, perdas_, erro); },
                QStringLiteral("Perdas cadastradas com sucesso!!!"));
}

void TPerdas::mostrarItens() {
    QList<QVariantList> linhas;
    for (const Perda& p : perdas_)
        linhas << QVariantList{DataParaTexto(p.DataPerda),
                               p.NomeProduto,
                               TextoMotivoPerda(p.MotivoPerda),
                               p.Lote,
                               p.Quantidade,
                               p.UnidadeInsumo};
    mostrarLinhas(std::move(linhas));
}

void AbrirPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    // The dialog is created by the factory with the parent that AbrirJanela supplies.
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TPerdas(p, dm, sessao, somenteConsulta); });
}

}  // namespace movements
