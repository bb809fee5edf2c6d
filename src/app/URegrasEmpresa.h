#pragma once
// Rules of the company data, pure: the checks of "Gravar" in their order and the mandatory-data
// checks of the main window.

#include "app/UEmpresa.h"
#include "common/Recusa.h"

#include <optional>

namespace app {

// The first refusal of "Gravar" (required fields in the window's order, then the CNPJ and CPF
// check digits); `campo` is the PADRAO column.
std::optional<Recusa> ValidarEmpresa(const Empresa& e);

// The main window's checks: NOME, CGC and EMAILEMPRESA filled (after the company data window
// opened from the menu), and also CPFRESPONSAVELANVISA and SENHAANVISA (`completos`, at the first
// showing). Blank after trimming counts as empty.
bool DadosObrigatoriosPreenchidos(const Empresa& e, bool completos);

}  // namespace app
