#pragma once
// Rules of the correction windows: the limit date of the registration correction, the checks of a
// new registration and of a class change, and the checks of an inventory row's batch and quantity.

#include "common/Recusa.h"
#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <optional>

namespace movements {

// "A" -> "ANTIMICROBIANO", "C" -> "CONTROLADO", anything else as it is.
QString ClasseComoTexto(const QString& classe);
// First letter of a chosen class text ("ANTIMICROBIANO" -> "A"); empty when none is chosen.
QString ClasseDoTexto(const QString& texto);

// The last file sent, as VALIDACAOANVISA holds it.
struct UltimoEnvio {
    QString status;  // STATUSXML
    QDate inicio;    // INICIOPERIODO
    QDate fim;       // FINALPERIODO
};

// First day whose batches may still have their registration corrected: after a rejection the
// rejected period's first day, after any other verdict the day after its last day, and with no
// file sent the inventory date itself (no inventory: no limit, the zero date).
QDate DataLimiteCorrecao(const std::optional<UltimoEnvio>& ultimo, const QDate& dataInventario);

// Checks of "Alterar Reg.MS", in order. `classeSelecionada` is the class of the chosen batch and
// `classeDoNovo` the class row of the new registration, when it has one. Fields: "edtNovoRegistro"
// for the first two checks; the third one leaves the focus where it is (empty field).
std::optional<Recusa> ValidarNovoRegistroMS(const QString& novoDigitos, const QString& classeSelecionada,
                                            const std::optional<QString>& classeDoNovo);

// Checks of "Alterar Classe", in order. Fields: "edtPesquisa", "cbClasse".
std::optional<Recusa> ValidarAlteracaoClasse(bool listaVazia, const QString& classeEscolhida);

// Checks of the inventory row dialogs, in order: the trimmed batch, then the quantity (nullopt
// when the text is not a number). Fields: "edtLote", "edtQuantidade".
std::optional<Recusa> ValidarLinhaInventario(const QString& lote, const std::optional<fb::Decimal>& quantidade);

// A quantity typed as the user interface shows numbers (decimal comma, dots between thousands), at
// `escala` decimals; nullopt when the text is not such a number or has more decimals than the scale.
std::optional<fb::Decimal> LerQuantidade(const QString& texto, int escala);

}  // namespace movements
