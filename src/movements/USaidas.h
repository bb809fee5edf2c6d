#pragma once
// Prescription outputs (SAIDACONTROLADOS and ITENSSAIDACONTROLADOS): the header and pending item
// rows, the stock searches of the items page, the supplier of a batch, the prescriber lookup, the
// white-prescription counter and the save through PROC_SAIDACONTROLADOS in one transaction.

#include "movements/UEstoqueLotes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

// The prescription header; choices hold their codes.
struct Receita {
    QString tipo = QStringLiteral("1");  // "1".."5"
    QString numero;
    QDate dataPrescricao;  // invalid: not a date
    QDate dataVenda;
    QString nomePrescritor;
    QString registroProfissional;
    QString conselho = QStringLiteral("CRM");
    QString ufConselho;
    QString tipoUso = QStringLiteral("1");  // "1" human, "2" veterinary
    QString nomeComprador;
    QString tipoDocumento = QStringLiteral("2");
    QString numeroDocumento;
    QString orgaoExpedidor = QStringLiteral("SSP");
    QString ufDocumento;
    QString nomePaciente;
    QString idadePaciente;  // as typed
    QString unidadeIdade = QStringLiteral("A");
    QString sexoPaciente = QStringLiteral("M");
};

// A launched item, waiting on the screen until the prescription is saved.
struct ItemSaida {
    QString tipoProduto;  // "M", "I", "T"
    QString codigoProduto;
    QString nomeProduto;
    QString registroMS;
    QString cnpjFornecedor;  // "I" only
    QString lote;
    double quantidade = 0;
    double quantPrescrita = 0;  // "M" only
    QString unFarmac;           // "I", "T"
    double quantUnid = 0;       // "I", "T"
    QString unInsumo;
    double quantidadeTotal = 0;
    QString usoContinuo = QStringLiteral("N");
    // The number shown in the result row (registration or padded DCB), to find repeats.
    QString numero;
};

// One row of the stock search of the items page.
struct LinhaEstoqueSaida {
    QString tipo;    // "M", "I", "T"
    QString codigo;  // product code, or DCB
    QString numero;  // "M": stock registration; "I": padded DCB; "T": product registration
    QString nome;
    QString classe;
    QString laboratorio;
    QString lote;
    double quantidade = 0;
    double fator = 1;  // "I": correction factor; 1 for medicines and transformed products
};

// The prescription screen's form of a stock search row.
LinhaEstoqueSaida LinhaSaida(const LinhaEstoque& linha);
// Column names of the search rows (the grid shows them in this order).
QStringList ColunasEstoque(const QString& tipo);
// Stock rows of the kind with a non-zero quantity; a non-empty text filters as the search box does
// (AbrirEstoque with OrigemEstoque::Saidas reads the same rows a page at a time).
std::vector<LinhaEstoqueSaida> PesquisarEstoqueSaida(data::TDatacliente& dm, const QString& tipo, const QString& texto);
// The values of a row in the order of ColunasEstoque.
QVariantList ValoresLinha(const LinhaEstoqueSaida& l);

// Latest supplier CNPJ of the batch (entries and inventory); empty when none is known.
QString FornecedorDoLoteSaida(data::TDatacliente& dm, const QString& codigo, const QString& lote);

// The prescriber name registered with this number, state and council; nothing when none.
std::optional<QString> NomePrescritor(data::TDatacliente& dm, const QString& registro, const QString& estado,
                                      const QString& conselho);

// PADRAO.NUMERORECEITABRANCA (nothing when null) and PADRAO.ESTADO.
std::optional<qint64> ContadorReceitaBranca(data::TDatacliente& dm);
QString EstadoFarmacia(data::TDatacliente& dm);

// Saves header and items in one transaction and, for types "1" and "5" with a whole number,
// sets the counter to it in the same transaction. Returns the new SAIDACONTROLADOS key, or
// nothing with `erro` set to the failure message (then nothing at all was stored).
std::optional<int> GravarReceita(data::TDatacliente& dm, const Receita& r, const std::vector<ItemSaida>& itens,
                                 QString* erro);

}  // namespace movements
