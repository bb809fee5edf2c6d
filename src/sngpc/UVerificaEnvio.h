#pragma once

// The check before sending: builds the file that would be sent, validates it against ANVISA's
// published schema (shipped with the program) and looks for the causes of refusal that the
// schema cannot see (period chaining, negative stock, a registration under two classes).

#include "sngpc/URegrasEnvio.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

class QWidget;

namespace data {
class TDatacliente;
}

namespace sngpc {

// The file to check is given as the sending form's offer (URegrasEnvio.h) with the chosen
// period: the inventory file of `de` when inventario(), else the movement file of de..ate.
PeriodoEnvio PeriodoMovimentacao(const QDate& de, const QDate& ate);
PeriodoEnvio PeriodoInventario(const QDate& data);

// One reason ANVISA would refuse the file.
struct ProblemaEnvio {
    QString secao;      // file section (e.g. "saidaMedicamentoVendaAoConsumidor") or "cabecalho"
    QString documento;  // the document as the pharmacist knows it ("Nota 123 de 02/03/2026", ...)
    QString campo;      // the element of the file that is wrong
    QString mensagem;   // what is wrong, in Portuguese
    QString janela;     // the window that corrects it
    QString produto;    // product and batch ("1234567890123 lote L1"), when the problem is an item's
};

// Every problem of the file of the period, in file order; empty when it may be sent.
// Database errors propagate (fb::Error); nothing is written to the program folder.
std::vector<ProblemaEnvio> VerificarEnvio(data::TDatacliente& dm, const PeriodoEnvio& periodo);

// Schema validation alone of a document's bytes (no network, no entity loading).
std::vector<ProblemaEnvio> VerificarDocumento(const QByteArray& xml);

// Lists the problems and asks whether to correct first (false) or send anyway (true).
// No problems: true without showing anything.
bool ConfirmarProblemas(QWidget* parent, const std::vector<ProblemaEnvio>& problemas);

}  // namespace sngpc
