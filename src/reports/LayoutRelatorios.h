#pragma once
// The band layouts of the reports: each takes the data of its report and only paints it.

#include "reports/URelatorios.h"
#include "reports/engine/Relatorio.h"

#include <QDateTime>

namespace reports {

Relatorio MontarCompradores(const std::vector<LinhaComprador>& linhas, const QDateTime& agora);
Relatorio MontarVencimentos(const std::vector<LinhaVencimento>& linhas, const OpcoesVencimento& o,
                            const QDateTime& agora);
Relatorio MontarEstoque(const std::vector<LinhaEstoque>& linhas, const OpcoesEstoque& o, const QDateTime& agora);
Relatorio MontarMovimentacao(const DadosMovimentacao& d, const OpcoesMovimentacao& o, const QDateTime& agora);
Relatorio MontarMovimentoLote(const DadosMovimentoLote& d, const QDateTime& agora);

// `trimestre` 1..4, or 0 for the whole year; `hoje` is the "Data:" of the cover.
Relatorio MontarBSPO(const DadosBSPO& d, const Empresa& e, int ano, int trimestre, const QDate& hoje);
Relatorio MontarBMPO(const DadosBMPO& d, const Empresa& e, int ano, int trimestre, const QDate& hoje);
// `relatorio` "RMNRA" or "RMNRB".
Relatorio MontarRMNR(const std::vector<LinhaRMNR>& linhas, const QString& relatorio, const Empresa& e,
                     const Periodo& mes);
Relatorio MontarLivro(LinhasLivro linhas, const OpcoesLivro& o, const Empresa& e);

// Texts of the movement report's cells.
QString TextoDocumento(const QString& codigo);
QString TextoReceituario(const QString& codigo);

}  // namespace reports
