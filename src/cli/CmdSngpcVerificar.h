#pragma once
// "sngpc verificar": the check before sending, for automation and support.

#include "sngpc/UVerificaEnvio.h"

#include <QTextStream>
#include <vector>

namespace cli {
struct Contexto;

// One tab-separated line per problem: secao, documento, campo, mensagem.
void EscreverProblemas(QTextStream& saida, const std::vector<sngpc::ProblemaEnvio>& problemas);

// Checks the offered file (or --de D1 --ate D2, or --inventario D); one tab-separated line per
// problem (secao, documento, campo, mensagem); 1 when there is any, 0 when the file may be sent.
int SngpcVerificar(Contexto& c);
}  // namespace cli
