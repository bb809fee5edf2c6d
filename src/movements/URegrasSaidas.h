#pragma once
// Rules of the prescription screen: the choice lists, the dependent header fields, the header
// checks of "AVANÇAR" and the steps of "Lançar Item", in the order the user meets them.

#include "common/Recusa.h"
#include "movements/USaidas.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace movements {

using ::Recusa;

// --- choice lists (the stored code is the text before the first " - ") -------------

const QStringList& TiposReceituario();  // position + 1 is the code
const QStringList& ConselhosPrescritor();
const QStringList& TiposDocumentoComprador();
const QStringList& OrgaosExpedidoresComprador();
const QStringList& UFs();
QString CodigoDaLegenda(const QString& legenda);
// Index of the caption whose code equals `codigo` (compared trimmed, without regard to case); -1.
int IndiceDoCodigo(const QStringList& legendas, const QString& codigo);

// Types "1" and "5" propose the next white-prescription number.
bool TipoUsaContador(const QString& tipo);
// The number proposed from the stored counter (null counts as 0).
QString NumeroProposto(std::optional<qint64> contador);
// The value the counter takes after saving `numero`: nothing when it is not a whole number that
// the counter column can hold.
std::optional<qint64> NovoValorContador(const QString& numero);

// --- dependent header fields ----------------------------------------------------

// Which header fields are enabled for a type and a use.
struct CamposHabilitados {
    bool comprador = false;
    bool paciente = false;
};
CamposHabilitados Habilitados(const QString& tipo, const QString& tipoUso);
// The use selected by a council ("CRMV": veterinary, any other: human).
QString UsoDoConselho(const QString& conselho);
// The council selected when the use changes; nothing when the current one stays.
std::optional<QString> ConselhoDoUso(const QString& tipoUso, const QString& conselhoAtual);
// Whether a council from the prescriber registry fits the use.
bool ConselhoCabeNoUso(const QString& conselho, const QString& tipoUso);

// --- ages ---------------------------------------------------------------------------

struct Idade {
    int valor = 0;
    QString unidade;  // "A" years, "M" months
    bool operator==(const Idade&) const = default;
};
// Whole years, or below one year whole months of 30.4375 days.
Idade IdadeDoNascimento(const QDate& nascimento, const QDate& hoje);

// --- "AVANÇAR" -----------------------------------------------------------------------

struct ContextoCabecalho {
    QDate hoje;        // the server's date
    QDate dataMinima;  // first date after the last file sent
};
// The first failing check; `campo` names the widget to focus. Answering No to the 30-day
// question gives a refusal without message (focus on the prescription date).
std::optional<Recusa> ValidarCabecalho(const Receita& r, const ContextoCabecalho& c,
                                       const std::function<bool()>& confirmar30Dias);
inline constexpr auto Pergunta30Dias = "Esta receita já ultrapassou os 30 dias!!! Deseja continuar ?";

// --- "Lançar Item" -------------------------------------------------------------------

// What the items page holds when the user launches an item.
struct EntradaItem {
    std::optional<LinhaEstoqueSaida> linha;            // the selected stock row
    QString quantidade;                           // as typed (decimal comma)
    QString quantPrescrita;                       // "M"
    QString unidadeCaixa = QStringLiteral("Cx");  // "M": "Cx" or "Fr"
    QString unFarmac = QStringLiteral("Ca");      // "I", "T"
    QString porUnidade;                           // "I", "T": as typed
    QString unInsumo = QStringLiteral("Gr");      // "I", "T"
    bool miligrama = false;
    bool usoContinuo = false;
    QString cnpjFornecedor;  // "I": as typed or read
};

struct ContextoItem {
    QString tipoReceita;
    QDate dataPrescricao;
    QDate dataVenda;
    QString dataVendaTexto;  // as typed, for the messages
    const std::vector<ItemSaida>* itens = nullptr;
    // AnalisaEstoque of the row on the sale date (asked only when the earlier steps pass).
    std::function<double()> estoqueNaData;
};

// Per-unit raw material after the milligram conversion (six decimals).
double PorUnidadeConvertida(double digitado, bool miligrama);
// "Total de Insumos a dispensar: ..." for the raw-material line; empty when it cannot be computed.
QString TextoTotalInsumos(const QString& quantidade, const QString& porUnidade, double fator, bool miligrama);

std::variant<Recusa, ItemSaida> LancarItem(const EntradaItem& e, const ContextoItem& c);

}  // namespace movements
