#pragma once
// Rules of the entry screen: launching an item and saving the invoice. Pure functions; the order
// of the checks and their messages live here.

#include "common/Recusa.h"
#include "movements/UEntradas.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace movements {

// Units and classes as the screen shows them and as they are stored.
QString CodigoUnidade(const QString& texto);  // "Caixa" -> "Cx", "Grama"/"Gramas" -> "Gr", ...
QString NomeClasse(const QString& codigo);    // "A" -> "Antimicrobiano", "C" -> "Controlado", else as is
// Medicine packs are whole numbers.
double TruncarQuantidade(double q);

// The item being launched, as read from the item entry fields.
struct LancamentoItem {
    QString tipo;              // "M", "I", "T"
    bool temSelecao = false;   // the search result has a current row
    QString codigo;            // of the selected row
    QString produto;           // name of the selected row
    QString registroDigitado;  // "M": registro MS field text (with its mask); "I": the padded DCB
    QString lote;              // typed batch ("M", "I")
    double quantidade = 0;     // "M", "I": quantity; "T": raw-material quantity
    QString unidade;           // unit code
    bool vencimentoValido = true;
    QDate vencimento;
    QString classe;  // "A", "C" or empty
    // "T" only
    double packs = 0;
    QString unidadePacks;
    double estoqueLinha = 0;       // stock of the selected batch row
    double estoqueNaData = 0;      // medicine stock of that batch on the receipt date
    QString dataRecebimentoTexto;  // the receipt date as typed
    QString loteLinha;             // batch of the selected stock row
    QString registroLinha;         // registro MS of the selected stock row
};

// Steps of "Lançar": the first failing check, or the pending row to append.
struct ResultadoLancamento {
    std::optional<Recusa> recusa;
    ItemEntrada item;
};
ResultadoLancamento ValidarLancamento(const LancamentoItem& l, const std::vector<ItemEntrada>& pendentes);

// The class the chooser gets for a registration: the recorded one, else the one of a pending row of
// the same registration ("A" stays "A", anything else "C"), else empty (the chooser stays free).
QString ClasseParaRegistro(const QString& classeRegistrada, const QString& registroDigitos,
                           const std::vector<ItemEntrada>& pendentes);

// Steps of "Gravar a Nota Fiscal" before the database is touched. `hoje` is the server's date.
std::optional<Recusa> ValidarNota(const CabecalhoEntrada& cab, const std::vector<ItemEntrada>& pendentes,
                                  const QDate& hoje, const QDate& dataMinima);

}  // namespace movements
