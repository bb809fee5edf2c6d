#pragma once
// Raw materials (INSUMOS): rows, search, batches, the earliest movement and the reference date of
// the DCB lock, and the table download of the maker's list.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
class Configuracao;
}  // namespace data

namespace registries {

class Andamento;

struct Insumo {
    QString dcb;
    QString insumo;
    QString lista;
    QVariant fatorCorrecao;  // exact decimal or null
    QString adendo;
    QString classeTerapeutica;  // "A" or "C"
};

// Rows DCB, INSUMO, LISTA, FATORCORRECAO, ADENDO, CLASSETERAPEUTICA: DCB starting with or name
// containing the text; with `somenteMovimentados`, only raw materials with a stock row.
std::vector<fb::Row> PesquisarInsumos(data::TDatacliente& dm, const QString& texto, bool somenteMovimentados = false);
std::optional<Insumo> LerInsumo(data::TDatacliente& dm, const QString& dcb);
// Inserts (dcbOriginal empty) or updates the row read under dcbOriginal.
void GravarInsumo(data::TDatacliente& dm, const Insumo& i, const QString& dcbOriginal);
void ExcluirInsumo(data::TDatacliente& dm, const QString& dcb);
void AlterarListaInsumo(data::TDatacliente& dm, const QString& dcb, const QString& lista);

// LOTE, QUANTIDADE of ESTOQUEINSUMO by batch.
std::vector<fb::Row> LotesInsumo(data::TDatacliente& dm, const QString& dcb);

// The least of the inventory date, entries' reception, outputs' sale, losses' and transfers' dates.
std::optional<QDate> PrimeiraMovimentacaoInsumo(data::TDatacliente& dm, const QString& dcb);
// The last VALIDACAOANVISA row (the one DataMinima reads): status and period.
struct UltimaValidacao {
    QString status;
    QDate inicio;
    QDate fim;
};
std::optional<UltimaValidacao> LerUltimaValidacao(data::TDatacliente& dm);

// Inserts a raw material with only DCB and name for every line whose DCB is new; returns how many.
// Lines are split at their first ";". Reading stops at the first failure; what was inserted stays.
int CarregarTabelaInsumos(data::TDatacliente& dm, const QStringList& linhas, Andamento* andamento = nullptr);
// The table's address on the maker's download server (setting ServidorDownload of Servicos).
QString EnderecoTabelaInsumos(const data::Configuracao& cfg);
// Downloads URL into `arquivo`; throws ErroReferencia with a Portuguese message on failure.
void BaixarArquivo(const QString& url, const QString& arquivo);
// "Baixar tabela de insumos": download, load, and delete the file in every case. Returns the
// raw materials inserted.
int BaixarTabelaInsumos(data::TDatacliente& dm, const QString& url, const QString& pasta,
                        Andamento* andamento = nullptr);

}  // namespace registries
