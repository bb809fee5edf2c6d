#pragma once
// "Gerar Relatório" of the history pages: the movement of one batch. The report window belongs to
// the reports; this is the one function the registry windows call.

#include <QString>

class QWidget;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

struct LoteRelatorio {
    QString codigo;        // product code or DCB
    QString nome;          // product or raw-material name
    QString apresentacao;  // empty for raw materials
    QString registro;      // registration (DCB padded for raw materials)
    QString lote;
    QString tipo;  // "M", "I" or "T"
};

void AbrirRelatorioMovimentoLote(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                 const LoteRelatorio& lote);

}  // namespace registries
