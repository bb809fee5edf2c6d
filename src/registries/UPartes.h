#pragma once
// Suppliers (FORNECEDORES), laboratories (LABORATORIOS), prescribers (PRESCRITORES) and buyers
// (CLIENTES): rows, list searches, saving with their key rules, deleting.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace registries {

struct Fornecedor {
    QVariant codigo;  // null: new
    QString nome;
    QString cgc;  // 14 digits
    QString razaoSocial;
};

struct Laboratorio {
    QVariant codigo;  // null or empty: 15000 + next GEN_LABORATORIOS
    QString nome;
};

struct Prescritor {
    QVariant codigo;
    QString nome;
    QString conselho;
    QString estado;
    QString registro;
};

struct Comprador {
    QVariant codigo;
    QString nome;
    QString tipoDocumento;
    QString orgaoExpedidor;
    QString numeroDocumento;
    QString ufDocumento;
    QDate nascimento;
    QString sexo;  // "M" or "F"
    QString endereco;
    QVariant numero;  // integer or null
    QString complemento;
    QString cidade;
    QString estado;
    QString cep;
    QString telefone;
    QString bairro;  // read, never edited here
};

// List searches: rows CODIGO, NOME (and the other columns of the row), code starting with (for
// prescribers the council number) or name containing the text; empty text lists everything.
std::vector<fb::Row> PesquisarFornecedores(data::TDatacliente& dm, const QString& texto);
std::vector<fb::Row> PesquisarLaboratorios(data::TDatacliente& dm, const QString& texto);
std::vector<fb::Row> PesquisarPrescritores(data::TDatacliente& dm, const QString& texto);
std::vector<fb::Row> PesquisarCompradores(data::TDatacliente& dm, const QString& texto);

std::optional<Fornecedor> LerFornecedor(data::TDatacliente& dm, const QVariant& codigo);
std::optional<Laboratorio> LerLaboratorio(data::TDatacliente& dm, const QVariant& codigo);
std::optional<Prescritor> LerPrescritor(data::TDatacliente& dm, const QVariant& codigo);
std::optional<Comprador> LerComprador(data::TDatacliente& dm, const QVariant& codigo);

// Each inserts when the code is null (taking its key) or updates; returns the code stored.
QVariant GravarFornecedor(data::TDatacliente& dm, const Fornecedor& f);
QVariant GravarLaboratorio(data::TDatacliente& dm, const Laboratorio& l, bool novo);
QVariant GravarPrescritor(data::TDatacliente& dm, const Prescritor& p);
QVariant GravarComprador(data::TDatacliente& dm, const Comprador& c);

void ExcluirFornecedor(data::TDatacliente& dm, const QVariant& codigo);
void ExcluirLaboratorio(data::TDatacliente& dm, const QVariant& codigo);
void ExcluirPrescritor(data::TDatacliente& dm, const QVariant& codigo);
void ExcluirComprador(data::TDatacliente& dm, const QVariant& codigo);

// PADRAO.ESTADO, the pharmacy's state.
QString EstadoFarmacia(data::TDatacliente& dm);

}  // namespace registries
