#pragma once
// Recomputes every stock row from the inventory and the movements and lists the rows whose
// recorded balance differs (support tool "verificar-estoque").

#include "data/fb/Firebird.h"

#include <QString>
#include <vector>

namespace data {

struct DiferencaEstoque {
    QString tabela;      // ESTOQUEANVISA, ESTOQUEINSUMO or ESTOQUETRANSFORMACAO
    QString codigo;      // product code or DCB
    QString registroMS;  // medicines only
    QString lote;
    bool linhaExiste = true;  // false: the movements call for a row that does not exist
    fb::Decimal gravado;      // six decimals
    fb::Decimal calculado;    // six decimals
};

// Balances by the stock invariants:
//  medicines (code, registration, batch): inventory + entries - outputs - losses - transfers
//    - medicine consumed by transformation entries;
//  raw materials (DCB, batch): inventory + entries - outputs x per-unit amount - losses - transfers;
//  transformed medicines (code, batch): transformation entries - outputs x per-unit amount
//    - losses - transfers.
// The inventory counts only while it is recorded (a GRAVACAOINVENTARIO row exists). Every amount is
// rounded as the stock triggers round it (medicines to 3 decimals, the others to 6).
std::vector<DiferencaEstoque> VerificarEstoque(fb::Attachment& att);

// One line for the support tool.
QString DescreverDiferenca(const DiferencaEstoque& d);

}  // namespace data
