#pragma once

// The two SNGPC XML files (movement and inventory), written line by line with the fixed
// indentation of ANVISA's layout, ISO-8859-1 with CR LF, and the helpers they share.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>

class QIODevice;

namespace data {
class Configuracao;
class TDatacliente;
}  // namespace data

// Working file names in the program folder (matched there without regard to case).
inline constexpr char NomeArquivoMovimentacao[] = "ArquivoXML.XML";
inline constexpr char NomeArquivoInventario[] = "Inventario.xml";

// Builds the movement file of the inclusive range and writes it to ArquivoXML.XML in the
// program folder, replacing an earlier one; returns its path. A database error (fb::Error)
// or a write error (std::runtime_error) leaves no new file behind.
QString GerarArquivoMovimentacao(data::TDatacliente& dm, const QDate& dataInicial, const QDate& dataFinal);

// Builds the inventory file of every INVENTARIOANVISA row and writes it to Inventario.xml
// in the program folder; returns its path. Errors as above.
QString GerarArquivoInventario(data::TDatacliente& dm, const QDate& dataInventario);

// The documents themselves, streamed to a device or returned as the bytes of the files.
void EscreverMovimentacao(data::TDatacliente& dm, const QDate& dataInicial, const QDate& dataFinal, QIODevice& destino);
void EscreverInventario(data::TDatacliente& dm, const QDate& dataInventario, QIODevice& destino);
QByteArray DocumentoMovimentacao(data::TDatacliente& dm, const QDate& dataInicial, const QDate& dataFinal);
QByteArray DocumentoInventario(data::TDatacliente& dm, const QDate& dataInventario);

// --- value rules of the files ------------------------------------------------------------

namespace sngpcxml {

// Text as ISO-8859-1 character data: "&", "<", ">" escaped; control characters (line breaks
// and tabs included) become spaces; C1 codes are read as the Windows-1252 characters they
// stand for; a character outside ISO-8859-1 becomes its compatibility decomposition without
// accents ("Ł" -> "L", "…" -> "..."), a plain quote or hyphen for typographic ones, "EUR"
// for the euro sign, and "?" when nothing fits.
void AnexarTexto(QByteArray& destino, QStringView texto);
QByteArray Texto(QStringView texto);

// "YYYY-MM-DD"; an invalid or null date gives `reserva` formatted the same way.
QString Data(const QVariant& valor, const QDate& reserva = QDate());
// Whole number of packs, rounded half away from zero; a positive amount below one pack is 1.
QString QuantidadeMedicamento(const QVariant& valor);
// "0.000000" (raw-material quantities) and "0.0" (pharmaceutical units); null gives "".
QString QuantidadeInsumo(const QVariant& valor);
QString QuantidadeUnidades(const QVariant& valor);

// Code mappings (trailing blanks of CHAR columns are ignored).
QString TipoOperacaoEntrada(const QString& origem);               // "C" any case -> 1, else 2
QString ClasseTerapeutica(const QString& classe);                 // "A" any case -> 1, else 2
QString UnidadeMedicamento(const QString& unidade);               // "Cx" -> 1, else 2
QString UnidadeMedicamentoTransformacao(const QString& unidade);  // CX 1, FR 2 (any case), else 1
QString UnidadeInsumo(const QString& unidade);                    // GR 1, ML 2, UN 3 (any case), else 1
QString UnidadeInsumoInventario(const QString& unidade);          // GR 1, ML 2, UN 3, else "" (line left out)
QString UnidadeFarmacotecnica(const QString& unidade);            // GR 1, CA 2, CO 3, ML 4 (any case), else 1
QString UsoProlongado(const QString& usoContinuo);                // "Y" -> S, else N
QString UnidadeIdade(const QString& unidade);                     // "A" -> 1, else 2
QString Sexo(const QString& sexo);                                // "M" -> 1, else 2

}  // namespace sngpcxml

// --- web-service settings shared by the callers of SNGPC_WS ----------------------------------

struct CredenciaisSNGPC {
    QString email;
    QString senha;  // as stored; the client cuts and trims it
    QString cnpj;   // digits
};

// PADRAO's e-mail, password and CNPJ digits (the demonstration values in homologation builds).
CredenciaisSNGPC ObterCredenciaisSNGPC(data::TDatacliente& dm);
// Service address from vordane.ini: ProtocoloHTTP of section Vordane (when present) and
// SNGPCHost of section Servicos.
QString EnderecoServicoConfigurado(const data::Configuracao& configuracao);
// The trusted certificate authorities for the service from CertificadosSNGPC of section Servicos
// (a relative path is taken from the program folder); empty: the system's.
QString CertificadosServicoConfigurado(const data::Configuracao& configuracao);

namespace data::servicos {
// File of trusted certificate authorities (PEM) for the SNGPC service over HTTPS, in place of the
// system's; absent or empty (the default): the system's.
inline constexpr auto CertificadosSNGPC = "CertificadosSNGPC";
}  // namespace data::servicos
