#pragma once
// The one definition of a batch's stock: recomputes stock rows from the inventory and the
// movements, lists the rows whose recorded balance differs (support tool "verificar-estoque")
// and sets them right (the stock recomputation of the upgrade).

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

// How medicine stock rows are keyed: by code, registration and batch (the current schema), or
// by code and batch (schemas before version 44, whose stock rows carry no registration yet;
// the movements of every registration of the code and batch then count).
enum class ChaveEstoque { CodigoRegistroLote, CodigoLote };

// Balances by the stock invariants:
//  medicines (code, registration, batch): inventory + entries - outputs - losses - transfers
//    - medicine consumed by transformation entries;
//  raw materials (DCB, batch): inventory + entries - outputs x per-unit amount - losses - transfers;
//  transformed medicines (code, batch): transformation entries - outputs x per-unit amount
//    - losses - transfers.
// The inventory counts only while it is recorded (a GRAVACAOINVENTARIO row exists). Every amount is
// rounded as the stock triggers round it (medicines to 3 decimals, the others to 6).
std::vector<DiferencaEstoque> VerificarEstoque(fb::Attachment& att);

// The same for one stock table ("ESTOQUEANVISA", "ESTOQUEINSUMO", "ESTOQUETRANSFORMACAO") inside
// the caller's transaction.
std::vector<DiferencaEstoque> VerificarEstoque(fb::Transaction& t, const QString& tabela,
                                               ChaveEstoque chave = ChaveEstoque::CodigoRegistroLote);

// Sets every existing row of the table whose balance differs to the balance above; keys with
// movements but no stock row are left as they are. The caller's connection must carry the session
// marker. Returns the number of rows changed.
int AcertarEstoque(fb::Transaction& t, const QString& tabela, ChaveEstoque chave = ChaveEstoque::CodigoRegistroLote);

// One line for the support tool.
QString DescreverDiferenca(const DiferencaEstoque& d);

}  // namespace data
