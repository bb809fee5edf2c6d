// libFuzzer target over the NF-e reader: any input must end in rows or a reason, never a crash.
#include "movements/UNFe.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const movements::LeituraNFe r = movements::LerNFe(bytes);
    // A reading either succeeds or says why; a complete one always has its header.
    if (r.ok() == !r.erro.isEmpty()) __builtin_trap();
    if (r.ok() && (!r.cabecalhoLido || r.nota.cnpjEmitente.size() != 14)) __builtin_trap();
    for (const auto& i : r.nota.itens) (void)movements::ItemImportavel(i);
    return 0;
}
