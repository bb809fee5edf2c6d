#pragma once
// Rules of the sending workflow: what may be sent next (the inventory or the next period of
// movements), the checks of the send button, and the reading of the web service's replies.
// Pure functions: no window, no database.

#include "common/Recusa.h"

#include <QDate>
#include <QString>
#include <optional>

namespace sngpc {

// What the sending form offers.
enum class TTipoEnvio { TEInventario, TEArquivo, TEValidandoInventario, TEValidandoArquivo };

// Caption of the form's state label for a kind.
QString LegendaTipoEnvio(TTipoEnvio tipo);

// The single VALIDACAOANVISA row (the last file sent).
struct UltimoEnvio {
    QDate inicioPeriodo;      // INICIOPERIODO
    QDate finalPeriodo;       // FINALPERIODO
    QString hash;             // HASH
    bool inventario = false;  // ENVIOINVENTARIO = "Y"
    QString statusXml;        // STATUSXML: "V", "A" or "R"
};

// The offer of the sending form, and of `sngpc periodo`.
struct PeriodoEnvio {
    TTipoEnvio tipo = TTipoEnvio::TEInventario;
    QDate dataMinima;                // Dataminima: first day the file covers
    QDate dataMaxima;                // Datamaxima: last day the file may cover
    QDate de;                        // first day shown ("De")
    QDate ate;                       // last day shown ("até")
    bool periodoEditavel = false;    // the last-day field may be changed
    bool semDiasParaEnviar = false;  // "Não é possível enviar arquivos na data de hoje"

    bool inventario() const { return tipo == TTipoEnvio::TEInventario; }
    bool validando() const {
        return tipo == TTipoEnvio::TEValidandoInventario || tipo == TTipoEnvio::TEValidandoArquivo;
    }
    // A file may be built and sent now.
    bool podeEnviar() const { return !validando() && !semDiasParaEnviar; }
};

// Longest movement period, in days.
inline constexpr int kDiasMaximosPeriodo = 7;

// The offer, from the last file sent (none: nothing sent yet), the inventory date and the
// server's date. Nothing sent: the inventory. "A": the day after the accepted period up to
// yesterday, at most seven days. "R": the rejected period's first day again (the inventory
// again when the rejected file was the inventory). "V", or a status the program never stores:
// the file awaits validation and nothing may be sent.
PeriodoEnvio PeriodoOferecido(const std::optional<UltimoEnvio>& ultimo, const QDate& dataInventario, const QDate& hoje);

// The period a file may cover given the last day the user chose: the checks of the send button
// on the dates, in order. campo is "ate" for both refusals.
std::optional<Recusa> ValidarPeriodoEscolhido(const PeriodoEnvio& oferta, const QDate& de, const QDate& ate);

// The send button refuses when the date of today is not the date the program started on.
std::optional<Recusa> ValidarDataLogon(const QDate& hoje, const QDate& datalogon);

// The company data a sending needs, checked in order. campo names the PADRAO column; fechar
// is true when the form must close (the missing CPF).
struct RecusaCredencial {
    Recusa recusa;
    bool fecharFormulario = false;
};
std::optional<RecusaCredencial> ValidarCredenciaisEnvio(const QString& cpfResponsavel, const QString& email,
                                                        const QString& senha);

// Package file names.
inline constexpr char kPacoteMovimentacao[] = "ArquivoXML.zip";
inline constexpr char kPacoteInventario[] = "Inventario.zip";

// The last day recorded in PADRAO.DATAULTIMOARQUIVOANVISA for a file of this period.
inline QDate UltimoDiaDoArquivo(const PeriodoEnvio& oferta, const QDate& ate) {
    return oferta.inventario() ? oferta.de : ate;
}

}  // namespace sngpc
