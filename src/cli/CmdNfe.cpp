// nfe-ler: reads an NF-e file as the import window does and prints its header and import rows.
#include "cli/Comandos.h"
#include "data/UDatacliente.h"
#include "movements/UImportaXML.h"

#include <QFile>

namespace {

// Prints flags as S or N in the listing.
QString sn(bool b) {
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

const cli::Registro nfeLer("nfe-ler",
                           "nfe-ler ARQUIVO              lê uma NF-e como a importação de XML e lista as linhas",
                           [](cli::Contexto& c) {
                               // The first positional argument is the file path; without it, the
                               // command stops with its usage line.
                               const QString caminho = c.posicional(0);
                               if (caminho.isEmpty())
                                   throw cli::ErroComando{QStringLiteral("uso: farmavigil-cli nfe-ler ARQUIVO")};
                               const QString falha = QStringLiteral("Falha na importação do arquivo XML: ");
                               QFile f(caminho);
                               if (!f.open(QIODevice::ReadOnly)) {
                                   c.err << falha << f.errorString() << "\n";
                                   return 1;
                               }
                               // Files larger than TamanhoMaximoNFe are refused before any byte is
                               // read.
                               if (f.size() > movements::TamanhoMaximoNFe) {
                                   c.err << falha << "o arquivo é grande demais\n";
                                   return 1;
                               }
                               const QByteArray conteudo = f.readAll();
                               // The database is opened only after the file has been read.
                               auto dm = c.abrirBanco();
                               const auto padrao =
                                   dm->Consultar(QStringLiteral("SELECT FIRST 1 CGC, MODULO FROM PADRAO"));
                               // The CNPJ and module come from one query on the first PADRAO row.
                               // With no row, the CNPJ is empty and the database is not treated as
                               // shared.
                               const QString cnpj = padrao.empty() ? QString() : padrao.front().value("CGC").toString();
                               const bool compartilhado =
                                   !padrao.empty() &&
                                   padrao.front().value("MODULO").toString().trimmed() == QLatin1String("DROVANTIS");
                               const movements::ResultadoImportacao r = movements::ImportarNFe(
                                   *dm, compartilhado, cnpj, conteudo, [&c](const QString& pergunta) {
                                       c.err << pergunta << "\n";
                                       c.err.flush();
                                       return true;
                                   });
                               // An import error ends the command with code 1 and prints no rows.
                               if (!r.erro.isEmpty()) {
                                   c.err << falha << r.erro << "\n";
                                   return 1;
                               }
                               const auto& n = r.nota;
                               // The header is printed as "key: value" lines, with the note date
                               // in ISO format (yyyy-MM-dd).
                               c.out << "dataNota: " << r.dataNota.toString(Qt::ISODate) << "\n"
                                     << "numeroNota: " << n.nNF << "\n"
                                     << "cnpjEmitente: " << n.cnpjEmitente << "\n"
                                     << "razaoSocial: " << n.xNome << "\n"
                                     << "nomeFantasia: " << n.xFant << "\n"
                                     << "cnpjDestinatario: " << n.cnpjDestinatario << "\n"
                                     << "tipoEntrada: " << r.tipoEntrada << "\n\n";
                               // A tab-separated title row whose columns follow the same order as
                               // each row printed below.
                               c.out << QStringList{"NumItem",
                                                    "Selecionar",
                                                    "Tipo",
                                                    "CodigoProduto",
                                                    "RegistroMS",
                                                    "Produto",
                                                    "Lote",
                                                    "Quantidade",
                                                    "UnidadeMedida",
                                                    "Vencimento",
                                                    "ClasseTerapeutica",
                                                    "ProdutoCadastrado",
                                                    "ClasseTerapeuticaDistinta"}
                                            .join(QLatin1Char('\t'))
                                     << "\n";
                               // One tab-separated line per import row. The quantity is printed
                               // with six decimals (2.5 prints as 2.500000) and the expiry as an
                               // ISO date.
                               for (const auto& l : r.linhas)
                                   c.out << QStringList{QString::number(l.NumItem),
                                                        sn(l.Selecionar),
                                                        l.Tipo,
                                                        l.CodigoProduto,
                                                        l.RegistroMS,
                                                        l.Produto,
                                                        l.Lote,
                                                        QString::number(l.Quantidade, 'f', 6),
                                                        l.UnidadeMedida,
                                                        l.Vencimento.toString(Qt::ISODate),
                                                        l.ClasseTerapeutica,
                                                        sn(l.ProdutoCadastrado),
                                                        sn(l.ClasseTerapeuticaDistinta)}
                                                .join(QLatin1Char('\t'))
                                         << "\n";
                               // The output is flushed before returning code 0.
                               c.out.flush();
                               return 0;
                           });

}  // namespace
