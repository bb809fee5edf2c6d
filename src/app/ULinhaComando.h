#pragma once
// The SQL typed in the command-line window, run in its own transaction: one statement, or a
// script in the project's script executor. Results of queries are not returned.

#include <QString>

namespace fb {
class Attachment;
}

namespace app {

enum class ModoLinhaComando { ComandoUnico, Script };

struct ResultadoLinhaComando {
    bool ok = false;
    QString mensagem;  // the success text, or the error to show
};

inline constexpr auto MensagemComandoExecutado = "Comando executado com sucesso!!!";
inline constexpr auto MensagemScriptExecutado = "Script executado com sucesso!!!";
inline constexpr auto PrefixoFalhaCommit =
    "Falha na operação!!! Anote a mensagem abaixo e envie para a Trevalis System: \n";

// A failed statement rolls the work back and gives the engine's text; a failed commit rolls back
// and gives PrefixoFalhaCommit followed by the engine's text.
ResultadoLinhaComando ExecutarLinhaComando(fb::Attachment& att, const QString& texto, ModoLinhaComando modo);

}  // namespace app
