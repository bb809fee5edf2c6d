#pragma once
// Each report put together from its data and its layout (what the windows preview and the
// command line writes), and the functions that open the report windows.

#include "reports/LayoutRelatorios.h"

#include <QChar>

class QWidget;
namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace reports {

// The list selection row is created with its defaults when missing.
Relatorio PrepararBSPO(data::TDatacliente& dm, int ano, int trimestre);
Relatorio PrepararBMPO(data::TDatacliente& dm, int ano, int trimestre);
// `relatorio` "RMNRA" or "RMNRB".
Relatorio PrepararRMNR(data::TDatacliente& dm, const QString& relatorio, int ano, int mes);
Relatorio PrepararLivro(data::TDatacliente& dm, const OpcoesLivro& o);
// These throw RecusaRelatorio with the window's message.
Relatorio PrepararMovimentacao(data::TDatacliente& dm, const OpcoesMovimentacao& o);
Relatorio PrepararEstoque(data::TDatacliente& dm, const OpcoesEstoque& o);
Relatorio PrepararVencimentos(data::TDatacliente& dm, const OpcoesVencimento& o);
Relatorio PrepararCompradores(data::TDatacliente& dm, bool porNome);
Relatorio PrepararMovimentoLote(data::TDatacliente& dm, QChar tipo, const QString& produto, const QString& lote,
                                const QString& registro = QString());

// Quarter of a date (1..4), the windows' default period.
int TrimestreDe(const QDate& d);

// The report windows, modal over `pai`.
void AbrirBSPO(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirBMPO(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirRMNRA(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirRMNRB(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirLivro(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirRelMovimentacao(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirRelEstoqueAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirVencLotes(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
void AbrirRelCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
// "Gerar Relatório" of the registries' batch history: previews the movement of one batch.
void AbrirRelatorioMovimentoLote(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, QChar tipo,
                                 const QString& produto, const QString& lote);

}  // namespace reports
