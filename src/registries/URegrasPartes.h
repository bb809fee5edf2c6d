#pragma once
// Rules of the supplier, laboratory, prescriber and buyer registries.

#include "registries/Recusa.h"
#include "registries/UPartes.h"

#include <QStringList>
#include <optional>

namespace registries {

// Legal name, trade name, then the CNPJ check digits (focus on the CNPJ).
std::optional<Recusa> ValidarFornecedor(const Fornecedor& f);
// Closing while editing: an invalid supplier is discarded before the save question.
bool DescartarFornecedorAoFechar(const Fornecedor& f);

// "Novo" and "Excluir" of buyers in a database shared with the ERP.
std::optional<Recusa> PodeCriarOuExcluirComprador(bool bancoCompartilhado);
// A new buyer: identity card issued by SSP in the pharmacy's state.
Comprador NovoComprador(const QString& estadoFarmacia);

const QStringList& Conselhos();
const QStringList& TiposDocumento();
const QStringList& OrgaosExpedidores();
// "MASCULINO" <-> "M", "FEMININO" <-> "F".
QString SexoParaGravar(const QString& legenda);
QString LegendaSexo(const QString& sexo);

}  // namespace registries
