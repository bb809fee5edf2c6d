#pragma once
// Data of the exclusion windows and of the deletion history: the movements of the open period
// (from the data module's DataMinima on), their items, and the deletions. A deletion writes the
// operator into the item and deletes it in one transaction; the database gives the stock back,
// logs one history row per item and removes a header left without items.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

struct NotaEntrada {
    int sequencial = 0;
    QDate recebimento;
    QDate dataNota;
    QString numero;
    QString cnpj;    // digits
    QString origem;  // "C" or "T"
};

struct ItemEntradaLancada {
    int sequencial = 0;
    QString tipo;  // "M", "I", "T"
    QString codigo;
    QString registroOuDcb;
    QString produto;
    QString lote;
    QString unidade;
    fb::Decimal quantidade;  // scale 6; transformations: quantity times the medicine consumed
};

struct ReceitaLancada {
    int sequencial = 0;
    QDate venda;
    QString notificacao;
    QString prescritor;
    QString comprador;
    QString paciente;
};

struct ItemReceita {
    int sequencial = 0;
    QString codigo;
    QString produto;
    QString lote;
    fb::Decimal quantidade;  // scale 3
    QString unidadeFarmacotecnica;
    fb::Decimal quantidadeInsumo;  // scale 6
    QString unidade;
};

struct NotaTransferenciaLancada {
    int sequencial = 0;
    QDate transferencia;
    QDate dataNota;
    QString numero;
    QString cnpjDestino;
};

struct ItemTransferenciaLancado {
    int sequencial = 0;
    QString registroOuDcb;
    QString descricao;
    QString lote;
    fb::Decimal quantidade;  // scale 6
};

struct PerdaLancada {
    int sequencial = 0;
    QString registroOuDcb;  // registration (13 digits) for medicines, DCB for raw materials
    QDate data;
    QString cnpjFornecedor;
    QString produto;
    QString lote;
    fb::Decimal quantidade;  // scale 3
};

struct LinhaHistorico {
    QString tipo;
    QDate data;
    QTime hora;
    QString tabela;
    QString produto;
    QString lote;
    fb::Decimal quantidade;
    QString operador;
};

// Searches over the movements dated on or after `primeiroDia`; an empty text lists them all.
std::vector<NotaEntrada> PesquisarEntradas(data::TDatacliente& dm, const QString& texto, const QDate& primeiroDia);
std::vector<ItemEntradaLancada> ItensDaEntrada(data::TDatacliente& dm, int nota);
std::vector<ReceitaLancada> PesquisarReceitas(data::TDatacliente& dm, const QString& texto, const QDate& primeiroDia);
std::vector<ItemReceita> ItensDaReceita(data::TDatacliente& dm, int receita);
// An empty number lists every invoice.
std::vector<NotaTransferenciaLancada> PesquisarTransferencias(data::TDatacliente& dm, const QString& numero,
                                                       const QDate& primeiroDia);
std::vector<ItemTransferenciaLancado> ItensDaTransferencia(data::TDatacliente& dm, int nota);
// `tipo`: "M" medicines, "I" raw materials.
std::vector<PerdaLancada> PesquisarPerdas(data::TDatacliente& dm, const QString& tipo, const QDate& primeiroDia);

// Whether deleting the entry item would leave its batch with a balance below zero at some date.
bool ExclusaoDeixaEstoqueNegativo(data::TDatacliente& dm, const ItemEntradaLancada& item);

// The deletions; each raises fb::Error after rolling everything back.
void ExcluirItemEntrada(data::TDatacliente& dm, int item, const QString& operador);
void ExcluirReceita(data::TDatacliente& dm, int receita, const QString& operador);
void ExcluirItemTransferencia(data::TDatacliente& dm, int item, const QString& operador);
void ExcluirPerda(data::TDatacliente& dm, int perda, const QString& operador);

// The history filter: which product type is left out.
enum class FiltroHistorico { Medicamentos, Insumos, Ambos };
std::vector<LinhaHistorico> PesquisarHistorico(data::TDatacliente& dm, const QDate& de, const QDate& ate,
                                               FiltroHistorico filtro);

}  // namespace movements
