#pragma once
// Losses: the pending list of the loss screen and its save through PROC_CADASTRAPERDA.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

// One pending loss, as launched on the screen.
struct Perda {
    QString Tipo;           // "M", "I", "T"
    QString CodigoProduto;  // product code, or DCB for "I"
    QString NomeProduto;
    QDate DataPerda;
    QString MotivoPerda;  // "1" to "9"
    QString RegistroMS;   // "M", "T": registration digits; "I": DCB padded to 5
    QString Lote;
    double Quantidade = 0;
    QString CNPJFornecedor;  // "I": digits; empty otherwise
    QString UnidadeInsumo;   // "Cx", "Fr", "Gr", "Ml", "Un"
};

// The reasons in list order: caption (position + 1 is the code) and the text of the pending list.
const QStringList& MotivosPerda();
QString TextoMotivoPerda(const QString& codigo);

// Saves every pending loss in one transaction, in list order; either all are stored or none.
// On failure returns false with the message to show in `erro`.
bool GravarPerdas(data::TDatacliente& dm, const std::vector<Perda>& perdas, QString* erro);

}  // namespace movements
