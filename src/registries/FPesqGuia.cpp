/*
 * Medicine lookup built on TJanelaPesquisa. It shows six columns, the last two hidden but still
 * read by itemAtual, with rows from the PesquisaGuia member. The button and Enter on the grid both
 * accept the dialog, but only when a row exists. EscolherNaGuia returns the current row's item
 * only after an accept. modo_ is stored and exposed, but not used in this file.
 */
#include "registries/FPesqGuia.h"

#include "common/Dialogs.h"
#include "data/Sessao.h"
#include "registries/UProdutos.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace registries {

TFrmPesqGuia::TFrmPesqGuia(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, ModoGuia modo)
    : TJanelaPesquisa(pai, QStringLiteral("Cadastro de Medicamentos"),
                      QStringLiteral("Digite o código, nome do medicamento ou Reg.MS sem ponto e traço"),
                      sessao.pesquisaAposEnter),
      dm_(dm),
      modo_(modo) {
    colunas({"CODIGO", "PRODUTO", "APRESENTACAO", "NOMELABORATORIO", "REGMS", "LABORATORIO"},
            {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Apresentação"),
             QStringLiteral("Laboratório"), QStringLiteral("Registro M.S."), QStringLiteral("Cód. Lab.")});
    // Columns 4 and 5, REGMS and LABORATORIO, are hidden but stay in the model, so valorAtual
    // still reads them.
    Grade->setColumnHidden(4, true);
    Grade->setColumnHidden(5, true);
    BtnCadastrar = new QPushButton(QStringLiteral("&Cadastrar medicamento"), this);
    BtnCadastrar->setObjectName(QStringLiteral("BtnCadastrar"));
    Botoes->addWidget(BtnCadastrar);
    connect(BtnCadastrar, &QPushButton::clicked, this, &TFrmPesqGuia::BtnCadastrarClick);
    // Fills the list with an empty-text search before the window is shown.
    Pesquisar();
}

std::vector<fb::Row> TFrmPesqGuia::carregar(const QString& texto) {
    return pesquisa_.pesquisar(dm_, texto);
}

ItemGuia TFrmPesqGuia::itemAtual() const {
    return ItemGuia{valorAtual(QStringLiteral("CODIGO")).toString(),
                    valorAtual(QStringLiteral("PRODUTO")).toString(),
                    valorAtual(QStringLiteral("APRESENTACAO")).toString(),
                    valorAtual(QStringLiteral("REGMS")).toString(),
                    valorAtual(QStringLiteral("LABORATORIO")),
                    valorAtual(QStringLiteral("NOMELABORATORIO")).toString()};
}

void TFrmPesqGuia::BtnCadastrarClick() {
    // linhaAtual is -1 only when the list is empty.
    if (linhaAtual() < 0) {
        Dialogs::instance().warning(this, windowTitle(), QStringLiteral("Nenhum medicamento foi selecionado!!!"));
        return;
    }
    accept();
}

std::optional<ItemGuia> EscolherNaGuia(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                       ModoGuia modo) {
    TFrmPesqGuia janela(pai, dm, sessao, modo);
    if (janela.exec() != QDialog::Accepted) return std::nullopt;
    return janela.itemAtual();
}

}  // namespace registries
