#pragma once
// Builds a pharmacy database of realistic proportions for the benchmarks.

#include "data/fb/Firebird.h"

#include <QDate>

namespace bench {

struct Farmacia {
    int medicamentos = 2000;
    int insumos = 300;
    int itens = 200000;  // movement items over the year after the inventory
    // Extra dispensings concentrated in the last full week (for the movement file).
    int receitasSemana = 0;
    int entradasSemana = 0;
    unsigned semente = 20261213;
};

struct FarmaciaGerada {
    QDate inventario;    // inventory date (one year before the server's date)
    QDate inicioSemana;  // the dense week, when asked for
    QDate fimSemana;
    int itens = 0;
};

// Creates the database at params.database and fills it.
FarmaciaGerada gerarFarmacia(const fb::ConnectionParams& params, const Farmacia& f);
// Fills an existing database (of any version whose procedures take today's parameters).
FarmaciaGerada preencherFarmacia(const fb::ConnectionParams& params, const Farmacia& f);

}  // namespace bench
