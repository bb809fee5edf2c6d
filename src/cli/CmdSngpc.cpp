// SNGPC subcommands: the two XML files, the package and its hash, and the web-service calls.
#include "cli/CmdSngpcVerificar.h"
#include "cli/Comandos.h"
#include "data/UDatacliente.h"
#include "sngpc/SNGPC_WS.h"
#include "sngpc/UEnvio.h"
#include "sngpc/UFuncoesSNGPC.h"
#include "sngpc/UHistoricoEnvios.h"
#include "sngpc/UPacote.h"
#include "sngpc/UStatusSNGPC.h"
#include "sngpc/UVerificaEnvio.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A date option in the form YYYY-MM-DD.
QDate dataOpcao(const cli::Contexto& c, const QString& opcao) {
    // The option is required. The pattern demands exactly 4-2-2 digits, so "2024-1-5" is refused
    // before QDate runs; QDate then rejects impossible days such as 2024-02-30.
    const QString texto = c.opcao(opcao);
    if (texto.isEmpty()) throw cli::ErroComando{QStringLiteral("Informe a data em %1 (AAAA-MM-DD).").arg(opcao)};
    static const QRegularExpression formato(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate d = formato.match(texto).hasMatch() ? QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw cli::ErroComando{QStringLiteral("Data inválida em %1: \"%2\" (use AAAA-MM-DD).").arg(opcao, texto)};
    return d;
}

// An existing file named by the positional argument.
QString arquivoExistente(const cli::Contexto& c, int indice, const QString& descricao) {
    // The positional argument must name a regular file. The path is made absolute, so later output
    // and the package folder do not depend on the working directory.
    const QString caminho = c.posicional(indice);
    if (caminho.isEmpty()) throw cli::ErroComando{QStringLiteral("Informe %1.").arg(descricao)};
    if (!QFileInfo(caminho).isFile())
        throw cli::ErroComando{QStringLiteral("Arquivo não encontrado: %1").arg(QDir::toNativeSeparators(caminho))};
    return QFileInfo(caminho).absoluteFilePath();
}

// Both dates are checked before the database is opened. The path that GerarArquivoMovimentacao
// returns is printed with native separators.
const cli::Registro xmlMovimentacao(
    "xml-movimentacao", "xml-movimentacao --de D1 --ate D2  grava ArquivoXML.XML do período (datas AAAA-MM-DD)",
    [](cli::Contexto& c) {
        const QDate de = dataOpcao(c, QStringLiteral("--de"));
        const QDate ate = dataOpcao(c, QStringLiteral("--ate"));
        // Equal dates are allowed, which gives a one-day period.
        if (de > ate)
            throw cli::ErroComando{
                QStringLiteral("A data inicial (--de) não pode ser posterior à data final (--ate).")};
        auto dm = c.abrirBanco();
        c.out << QDir::toNativeSeparators(GerarArquivoMovimentacao(*dm, de, ate)) << "\n";
        return 0;
    });

// Writes the inventory XML for the given date and prints its path.
const cli::Registro xmlInventario("xml-inventario",
                                  "xml-inventario --data D     grava Inventario.xml com a data do inventário",
                                  [](cli::Contexto& c) {
                                      const QDate data = dataOpcao(c, QStringLiteral("--data"));
                                      auto dm = c.abrirBanco();
                                      c.out << QDir::toNativeSeparators(GerarArquivoInventario(*dm, data)) << "\n";
                                      return 0;
                                  });

// The ZIP is written in the XML's own folder. Its path goes on the first line and its hash on the
// second.
const cli::Registro pacote("pacote",
                           "pacote ARQUIVO              grava o pacote ZIP do XML ao lado dele e mostra o hash",
                           [](cli::Contexto& c) {
                               const QString xml = arquivoExistente(c, 0, QStringLiteral("o arquivo XML"));
                               const QString zip = CriarPacote(xml, QFileInfo(xml).absolutePath());
                               c.out << QDir::toNativeSeparators(zip) << "\n" << CalculaHashPacote(zip) << "\n";
                               return 0;
                           });

// Only the hash is printed; the file must exist but is not otherwise checked here.
const cli::Registro hashPacote("hash-pacote", "hash-pacote ARQUIVO         mostra o hash do pacote",
                               [](cli::Contexto& c) {
                                   c.out << CalculaHashPacote(arquivoExistente(c, 0, QStringLiteral("o pacote")))
                                         << "\n";
                                   return 0;
                               });

// Exit code when the service answered but did not confirm success (refusal, empty or other text).
constexpr int kRecusadoPeloServico = 3;
// Exit code of enviar-periodo when the check before sending found problems (nothing was sent).
constexpr int kProblemasNaVerificacao = 4;

// Thrown with exit code 2 when the operation is missing or unknown.
const char kUsoSngpc[] =
    "uso: sngpc validar-usuario | enviar PACOTE | consultar HASH | periodo | "
    "enviar-periodo [--ate D] [--enviar-assim-mesmo] | status | historico | "
    "verificar [--de D1 --ate D2 | --inventario D] (sngpc --help)";

// Printed on standard output when --help appears anywhere among the arguments.
const char kAjudaSngpc[] =
    "uso: farmavigil-cli [--home PASTA] sngpc OPERACAO [opções]   (datas AAAA-MM-DD)\n"
    "  validar-usuario            confere o e-mail e a senha da empresa no serviço da ANVISA\n"
    "  enviar PACOTE              envia um pacote já gravado (nada é gravado no banco)\n"
    "  consultar HASH             mostra a situação do arquivo de hash HASH na ANVISA\n"
    "  periodo                    mostra o arquivo que a tela de envio oferece hoje (tipo, de, ate)\n"
    "  enviar-periodo [--ate D] [--enviar-assim-mesmo]\n"
    "                             envia o arquivo oferecido como a tela de envio (sem fechar) e mostra o\n"
    "                             hash da ANVISA. Antes de montar o pacote, o arquivo é verificado como em\n"
    "                             \"sngpc verificar\": havendo problemas, eles são listados na saída de erro\n"
    "                             (secao, documento, campo, mensagem separados por tabulação) e nada é\n"
    "                             enviado (saída 4); --enviar-assim-mesmo lista os problemas e envia mesmo\n"
    "                             assim. Saída 3 quando a ANVISA recusa o usuário ou o arquivo.\n"
    "  status                     consulta a validação do último arquivo como a tela principal\n"
    "  historico                  lista os arquivos enviados ou gravados para o site\n"
    "  verificar [--de D1 --ate D2 | --inventario D]\n"
    "                             lista o que a ANVISA recusaria no arquivo oferecido (ou no indicado);\n"
    "                             saída 1 quando há problemas\n"
    "Saída 0 somente em caso de sucesso.\n";

// Dates in the listings below use the same AAAA-MM-DD form as the options.
QString iso(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The offer of the sending form: kind, first and last day.
int periodo(cli::Contexto& c) {
    auto dm = c.abrirBanco();
    const sngpc::PeriodoEnvio p = sngpc::OfertaAtual(*dm);
    // "nenhum" when nothing can be sent today, even though de and ate are still printed.
    const QString tipo = !p.podeEnviar()  ? QStringLiteral("nenhum")
                         : p.inventario() ? QStringLiteral("inventario")
                                          : QStringLiteral("movimentacao");
    c.out << "tipo: " << tipo << "\n"
          << "de: " << iso(p.de) << "\n"
          << "ate: " << iso(p.ate) << "\n";
    // An extra situation line appears only when there are no days to send, or when the offer is
    // still being validated.
    if (p.semDiasParaEnviar)
        c.out << "situacao: Não é possível enviar arquivos na data de hoje\n";
    else if (p.validando())
        c.out << "situacao: " << sngpc::LegendaTipoEnvio(p.tipo) << "\n";
    return 0;
}

// Direct sending of the offered file, as the form sends it (the program does not close).
int enviarPeriodo(cli::Contexto& c) {
    // --ate is optional; it is parsed only when given, so an invalid value is refused before the
    // database is opened.
    const QString ateTexto = c.opcao(QStringLiteral("--ate"));
    QDate ate;
    if (!ateTexto.isEmpty()) ate = dataOpcao(c, QStringLiteral("--ate"));
    auto dm = c.abrirBanco();
    const sngpc::PeriodoEnvio p = sngpc::OfertaAtual(*dm);
    // The reason depends on whether the offer is still being validated or has no sending days.
    if (!p.podeEnviar())
        throw cli::ErroComando{p.validando() ? sngpc::LegendaTipoEnvio(p.tipo) + QStringLiteral(": nada a enviar.")
                                             : QStringLiteral("Não é possível enviar arquivos na data de hoje")};
    // Without --ate, the offer's own last day is used.
    if (!ate.isValid()) ate = p.ate;
    // Each validator returns an optional refusal; a present value stops the command with its
    // message.
    if (const auto r = sngpc::ValidarPeriodoEscolhido(p, p.de, ate)) throw cli::ErroComando{r->mensagem};
    const sngpc::DadosEmpresaEnvio e = sngpc::LerDadosEmpresaEnvio(*dm);
    // The company credentials are checked before any verification or network call.
    if (const auto r = sngpc::ValidarCredenciaisEnvio(e.cpfResponsavel, e.email, e.senha))
        throw cli::ErroComando{r->recusa.mensagem};
    // The check before the package is built, as the sending form runs it.
    sngpc::PeriodoEnvio verificado = p;
    // Only a movement file takes the chosen last day; an inventory keeps the offer as it is.
    if (!verificado.inventario()) verificado.ate = ate;
    const std::vector<sngpc::ProblemaEnvio> problemas = sngpc::VerificarEnvio(*dm, verificado);
    if (!problemas.empty()) {
        cli::EscreverProblemas(c.err, problemas);
        // Without --enviar-assim-mesmo, the problems are listed and the command exits 4 with
        // nothing sent.
        if (!c.args.contains(QStringLiteral("--enviar-assim-mesmo"))) {
            c.err << problemas.size()
                  << " problema(s) encontrado(s) na verificação; nada foi enviado (--enviar-assim-mesmo envia "
                     "mesmo assim).\n";
            return kProblemasNaVerificacao;
        }
        c.err << problemas.size() << " problema(s) encontrado(s) na verificação; enviando mesmo assim.\n";
        // Flushed so the problem list appears before any output from the network call.
        c.err.flush();
    }
    CredenciaisSNGPC cred = ObterCredenciaisSNGPC(*dm);
    sngpc::OpcoesEnvio opcoes;
    // Identifies this tool as the user behind the send.
    opcoes.usuario = QStringLiteral("farmavigil-cli");
    sngpc::ResultadoEnvio r;
    try {
        // The send uses the original offer p with the chosen last day, not the copy that was
        // verified.
        r = sngpc::EnviarDireto(*dm, p, ate, sngpc::ClienteServicoAtual(*dm), cred, opcoes);
    } catch (const ESNGPCErro& e) {
        throw cli::ErroComando{TextoSemControle(QString::fromUtf8(e.what()))};
    }
    // A rejected user and a file that was not received both exit 3, each with the service's reply
    // on standard error.
    if (!r.usuarioValido) {
        c.err << TextoSemControle(r.respostaUsuario) << "\n";
        return kRecusadoPeloServico;
    }
    if (!r.recebido) {
        c.err << TextoSemControle(r.respostaEnvio) << "\n";
        return kRecusadoPeloServico;
    }
    // On success, only ANVISA's hash goes to standard output.
    c.out << r.hashAnvisa << "\n";
    return 0;
}

// One round of the status check: the row and the history updated, the sentence printed. Exit 0
// when a reply was read, 3 when ANVISA rejected the file, 1 when the service did not answer.
int status(cli::Contexto& c) {
    auto dm = c.abrirBanco();
    const sngpc::DadosEmpresaEnvio e = sngpc::LerDadosEmpresaEnvio(*dm);
    const auto ultimo = sngpc::LerUltimoEnvio(*dm);
    const CredenciaisSNGPC cred = ObterCredenciaisSNGPC(*dm);
    // The inputs are, in order: e-mail, the password in its sent form, CNPJ, the last hash from
    // the company data, and the hash of the last recorded send (empty when there is none).
    const sngpc::EntradasStatus entradas{cred.email, SenhaEnviadaSNGPC(cred.senha), cred.cnpj, e.ultimoHash,
                                         ultimo ? ultimo->hash : QString()};
    const sngpc::RespostaStatus r = sngpc::ConsultaStatusTransmissao(entradas, sngpc::ClienteServicoAtual(*dm));
    // When there is no hash to ask about, the fixed message is printed and the exit is 0.
    if (r.semHash) {
        c.out << QString::fromUtf8(sngpc::kSemHash) << "\n";
        return 0;
    }
    // An empty reply text counts as no answer from the service.
    if (r.texto.isEmpty()) throw cli::ErroComando{QStringLiteral("O serviço da ANVISA não respondeu.")};
    try {
        // Failures while appending the raw reply to the history are ignored, so the reply is still
        // interpreted.
        sngpc::AnexarStatus(dm->configuracao().pasta(), {r.hashConsultado}, r.bruta);
    } catch (const std::exception&) {
    }
    const sngpc::VeredictoStatus v = sngpc::InterpretaStatus(*dm, r.texto);
    // A reply whose period cannot be read leaves everything unchanged and exits 1.
    if (v.datasIlegiveis) {
        c.err << "O período da resposta não pôde ser lido; nada foi alterado.\n";
        return 1;
    }
    c.out << TextoSemControle(v.frase) << "\n";
    // A red verdict means ANVISA rejected the file, so the exit is 3.
    return v.cor == sngpc::CorStatus::Vermelho ? kRecusadoPeloServico : 0;
}

int historico(cli::Contexto& c) {
    // Prints one tab-separated line per history entry: time, kind, first day, last day, mode,
    // user, hash, ANVISA hash and folder.
    for (const sngpc::EnvioHistorico& e : sngpc::ListarHistorico(c.pasta))
        c.out << e.quando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "\t"
              << (e.inventario ? "inventario" : "movimentacao") << "\t" << iso(e.de) << "\t" << iso(e.ate) << "\t"
              << e.modo << "\t" << e.usuario << "\t" << e.hash << "\t" << e.hashAnvisa << "\t"
              << QDir::toNativeSeparators(e.pasta) << "\n";
    return 0;
}

// Dispatches on the first positional argument. The three direct web-service calls are handled
// inline; the others go to their own functions.
const cli::Registro sngpc(
    "sngpc",
    "sngpc validar-usuario | enviar PACOTE | consultar HASH  chama o serviço SNGPC da ANVISA (nada é gravado; "
    "saída 3 quando a ANVISA não confirma o sucesso)\n  "
    "sngpc periodo | enviar-periodo [--ate D] [--enviar-assim-mesmo] | status | historico  o envio como a tela "
    "de envio o faz (sngpc --help)\n  "
    "sngpc verificar [--de D1 --ate D2 | --inventario D]  lista o que a ANVISA recusaria no arquivo (saída 1 "
    "quando há problemas)",
    [](cli::Contexto& c) {
        const QString operacao = c.posicional(0);
        // --help is checked before the operation, so it works with any operation, or with none.
        if (c.args.contains(QStringLiteral("--help"))) {
            c.out << kAjudaSngpc;
            return 0;
        }
        if (operacao == QLatin1String("verificar")) return cli::SngpcVerificar(c);
        if (operacao == QLatin1String("periodo")) return periodo(c);
        if (operacao == QLatin1String("enviar-periodo")) return enviarPeriodo(c);
        if (operacao == QLatin1String("status")) return status(c);
        if (operacao == QLatin1String("historico")) return historico(c);
        // Any other operation, including an empty one, gets the short usage text and exit 2.
        if (operacao != QLatin1String("validar-usuario") && operacao != QLatin1String("enviar") &&
            operacao != QLatin1String("consultar"))
            throw cli::ErroComando{QString::fromUtf8(kUsoSngpc), 2};

        // Arguments are checked before anything is opened.
        QString pacoteEnviado;
        QString hash;
        // The package for enviar is the second positional argument, after the operation.
        if (operacao == QLatin1String("enviar")) pacoteEnviado = arquivoExistente(c, 1, QStringLiteral("o pacote"));
        if (operacao == QLatin1String("consultar")) {
            // The hash is trimmed; a blank hash is refused.
            hash = c.posicional(1).trimmed();
            if (hash.isEmpty()) throw cli::ErroComando{QStringLiteral("Informe o hash a consultar.")};
        }

        // The package is checked before the database is opened.
        if (!pacoteEnviado.isEmpty()) VerificarPacote(pacoteEnviado);

        auto dm = c.abrirBanco();
        const CredenciaisSNGPC cred = ObterCredenciaisSNGPC(*dm);
        const sngpcSoap cliente = sngpc::ClienteServicoAtual(*dm);
        QString resposta;
        bool sucesso = false;
        try {
            if (operacao == QLatin1String("validar-usuario")) {
                // Success here depends on UsuarioValidoSNGPC's reading of the reply.
                resposta = cliente.ValidarUsuario(cred.email, cred.senha);
                sucesso = UsuarioValidoSNGPC(resposta);
            } else if (operacao == QLatin1String("enviar")) {
                QFile f(pacoteEnviado);
                if (!f.open(QIODevice::ReadOnly))
                    throw cli::ErroComando{QStringLiteral("Não foi possível ler o pacote %1: %2")
                                               .arg(QDir::toNativeSeparators(pacoteEnviado), f.errorString())};
                const QByteArray bytes = f.readAll();
                // The hash is computed from the same bytes that are sent.
                resposta = cliente.EnviaArquivoSNGPC(cred.email, cred.senha, bytes, HashPacote(bytes));
                sucesso = ArquivoRecebidoSNGPC(resposta);
            } else {
                resposta = cliente.ConsultaDadosArquivoSNGPC(cred.email, cred.senha, cred.cnpj, hash);
                // For consultar, any non-blank reply counts as success.
                sucesso = !resposta.trimmed().isEmpty();
            }
        } catch (const ESNGPCErro& e) {
            // The message may carry the server's own text (a fault string).
            throw cli::ErroComando{TextoSemControle(QString::fromUtf8(e.what()))};
        }
        // The reply is printed even when it did not confirm success.
        c.out << TextoSemControle(resposta) << "\n";
        if (!sucesso) {
            // Standard output is flushed first, so the reply appears before the error line.
            c.out.flush();
            c.err << (resposta.trimmed().isEmpty() ? QStringLiteral("O serviço da ANVISA respondeu sem texto.")
                                                   : QStringLiteral("O serviço da ANVISA não confirmou o sucesso."))
                  << "\n";
            return kRecusadoPeloServico;
        }
        return 0;
    });

}  // namespace
