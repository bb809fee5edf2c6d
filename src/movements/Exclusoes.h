#pragma once
// Opening the exclusion windows and the deletion history from the main window's "Correções" menu.

class QWidget;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

void AbrirExclusaoEntradas(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirExclusaoReceituarios(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirExclusaoTransferencias(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirExclusaoPerdas(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirHistoricoExclusoes(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace movements
