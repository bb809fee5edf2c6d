#pragma once
// Opening the correction windows. The main window's "Correções" menu opens the registration and
// class corrections; the inventory screen opens the class correction for one registration and the
// two row dialogs, giving plain values and writing its own row with what comes back.

#include "data/fb/Firebird.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

// "Correção de Registro MS" and "Correção de Classe Terapêutica", modal over the main window.
void AbrirCorrecaoRegistroMS(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirCorrecaoClasseTerapeutica(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao);

// The class correction for one registration (13 digits), with the search field read-only.
// Returns the new class ("A" or "C") once it has been stored, nullopt when closed without a change.
std::optional<QString> AlterarClasseTerapeutica(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                                const QString& registroMS);

// What the inventory row dialogs give back.
struct LinhaInventario {
    QString lote;            // trimmed
    fb::Decimal quantidade;  // scale 3 for medicines, 4 for raw materials
    QString cnpjFornecedor;  // raw materials: the supplier's digits (empty when none)
};

// Stores the changed row; an fb::Error it throws is shown as the database reports it and the
// dialog stays open (nothing returned).
using GravarLinhaInventario = std::function<void(const LinhaInventario&)>;

// "Alteração de Lote e Quantidade" for a medicine row: batch and quantity.
std::optional<LinhaInventario> AlterarQuantidade(QWidget* pai, const QString& lote, const fb::Decimal& quantidade,
                                                 const GravarLinhaInventario& gravar = {});

// "Alteração de Quantidade" for a raw-material row: batch, quantity and supplier CNPJ (chosen in
// the supplier registry).
std::optional<LinhaInventario> AlterarQuantInsumo(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                                  const QString& lote, const fb::Decimal& quantidade,
                                                  const QString& cnpjFornecedor,
                                                  const GravarLinhaInventario& gravar = {});

}  // namespace movements
