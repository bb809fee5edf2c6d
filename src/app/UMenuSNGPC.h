#pragma once
// Data work of the main window: the repairs run when it is created and the inventory check of its
// menu entries.

namespace data {
class TDatacliente;
}

namespace app {

// Registers once, in REGISTROMS_CLASSETERAPEUTICA, every registration that carries a therapeutic
// class in PRODUTOS or INVENTARIOANVISA and is missing there, with the smallest class letter found.
void PreencherClassesTerapeuticas(data::TDatacliente& dm);
// Gives every stock row without registration the smallest registration known for its product code
// (PRODUTOS, INVENTARIOANVISA, ITENSENTRADACONTROLADOS), in one transaction.
void PreencherRegistrosEstoque(data::TDatacliente& dm);
// GRAVACAOINVENTARIO has a row.
bool InventarioGravado(data::TDatacliente& dm);

}  // namespace app
