#include "app/Inicializacao.h"

#include "app/EncerramentoSinal.h"
#include "app/FFlagAbertura.h"
#include "app/FMenuSNGPC.h"
#include "app/InstanciaUnica.h"
#include "app/UAberturaBanco.h"
#include "app/UAtualizacao.h"
#include "app/USessao.h"
#include "app/Versao.h"
#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "data/Configuracao.h"
#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"
#include "data/UEstatisticas.h"
#include "registries/UImportacaoInicial.h"

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <optional>

namespace app {

namespace {

const QString kTitulo = QStringLiteral("Farmavigil");

void processarMensagens() {
    QApplication::processEvents();
}

void aguardarProcessando(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

EtapasInicializacao etapasPadrao() {
    EtapasInicializacao e;
    // A newer, signed program file downloaded earlier replaces this one.
    e.verificarAtualizacao = [](data::TDatacliente& dm) {
        return VerificarAtualizacaoInicio(data::Configuracao(dm.configuracao().pasta()));
    };
    // The upgrade runner, or the check of a shared database.
    e.atualizarBanco = [](data::TDatacliente& dm) {
        const data::ResultadoAtualizacao a = data::AtualizarBanco(dm, OpcoesAtualizacaoJanela());
        MostrarResultadoAtualizacao(a);
        ResultadoBanco r;
        r.falhou = a.falhou;
        r.compartilhado = a.compartilhado;
        r.encerrar = a.encerrar;
        return r;
    };
    // The reference imports of the registries.
    e.importarPrescritores = [](data::TDatacliente& dm) { registries::ImportarPrescritoresInicializacao(nullptr, dm); };
    e.importarGuiaFarmacia = [](data::TDatacliente& dm) { registries::ImportarGuiaInicializacao(nullptr, dm); };
    e.importarInsumos = [](data::TDatacliente& dm, const QString& arquivo) {
        registries::ImportarInsumosInicializacao(nullptr, dm, arquivo);
    };
    e.aguardar = aguardarProcessando;
    return e;
}

Inicializacao::Inicializacao(QString pastaPrograma, EtapasInicializacao etapas)
    : pasta_(std::move(pastaPrograma)), etapas_(std::move(etapas)) {}

Inicializacao::~Inicializacao() = default;

std::unique_ptr<data::TDatacliente> Inicializacao::tomarDatacliente() {
    return std::move(dm_);
}

Inicializacao::Resultado Inicializacao::executar() {
    // An error that no step handles (a damaged database, a missing table) ends the start with its
    // text shown, never with an uncaught exception.
    try {
        return executarEtapas();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(nullptr, kTitulo, QStringLiteral("Falha ao iniciar o programa: ") + e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(nullptr, kTitulo,
                                  QStringLiteral("Falha ao iniciar o programa: ") + QString::fromUtf8(e.what()));
    }
    return Resultado::FalhaInicio;
}

Inicializacao::Resultado Inicializacao::executarEtapas() {
    Dialogs& dlg = Dialogs::instance();

    // 1. Single instance.
    instancia_ = std::make_unique<InstanciaUnica>(nomeInstancia);
    if (instancia_->outraEmExecucao()) {
        dlg.information(nullptr, kTitulo, QStringLiteral("O Sistema já está aberto"));
        return Resultado::OutraInstancia;
    }

    data::definirPastaPrograma(pasta_);
    std::optional<data::Configuracao> lida;
    try {
        lida.emplace(pasta_);
    } catch (const data::ErroConfiguracao& e) {
        // Never go on with the defaults: they name another database.
        dlg.error(nullptr, kTitulo, QString::fromUtf8(e.what()));
        return Resultado::FalhaConexao;
    }
    data::Configuracao& cfg = *lida;

    // 2. Opening window, faded in before anything else happens.
    std::unique_ptr<Tfrm_FLAG_ABERTURA> abertura;
    if (mostrarAbertura) {
        abertura = std::make_unique<Tfrm_FLAG_ABERTURA>(cfg.temaEscuro(), numeroBuild());
        abertura->mostrarComFade();
    }

    // 3-4. Data module and connection. Only a new installation gets a database unasked.
    dm_ = std::make_unique<data::TDatacliente>(pasta_);
    try {
        if (!PrepararArquivoBanco(cfg)) return Resultado::FalhaConexao;
        try {
            dm_->ConectarComoAdministrador();
        } catch (const fb::Error& e) {
            if (!OferecerCopiaSeguranca(cfg, e)) throw;
            dm_->ConectarComoAdministrador();
        }
    } catch (const fb::Error& e) {
        dlg.error(nullptr, kTitulo, QStringLiteral("Falha ao conectar ao banco de dados: ") + e.message());
        return Resultado::FalhaConexao;
    }

    // 5. Self-update: its errors never stop the start.
    try {
        if (etapas_.verificarAtualizacao(*dm_)) return Resultado::AtualizacaoInstalada;
    } catch (...) {
    }

    // The client library may set its own signal handlers again on the first attach: take them back.
    ConfirmarEncerramentoPorSinal();
    // A termination signal ends the start between its steps.
    if (EncerramentoPorSinalPedido()) return Resultado::FalhaInicio;

    // 7. Schema.
    const ResultadoBanco banco = etapas_.atualizarBanco(*dm_);
    if (banco.encerrar) return Resultado::BancoRecusado;
    if (EncerramentoPorSinalPedido()) return Resultado::FalhaInicio;
    ErroScript = banco.falhou;
    BancoCompartilhado = banco.compartilhado;

    // 8-9. Connection open; the settings row stays open for the session.
    dm_->GarantirConexao();
    ConfirmarEncerramentoPorSinal();
    // Index selectivity refreshed on the first start of the day.
    try {
        data::AtualizarEstatisticasDoDia(
            dm_->IBVordane(), cfg,
            dm_->ConsultarValor(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate());
    } catch (const fb::Error&) {
    }
    dm_->cursor(QStringLiteral("TBPadrao")).abrir();

    // 10-12. Reference tables, each imported while empty.
    data::Consulta& prescritores = dm_->cursor(QStringLiteral("TBPrescritores"));
    dm_->ConfiguraPesquisa(prescritores);
    prescritores.abrir();
    if (prescritores.vazia()) {
        etapas_.importarPrescritores(*dm_);
        processarMensagens();
    }
    if (EncerramentoPorSinalPedido()) return Resultado::FalhaInicio;
    data::Consulta& guia = dm_->cursor(QStringLiteral("TBGuiaFarm"));
    guia.abrir();
    if (guia.vazia()) etapas_.importarGuiaFarmacia(*dm_);
    processarMensagens();
    if (EncerramentoPorSinalPedido()) return Resultado::FalhaInicio;
    data::Consulta& insumos = dm_->cursor(QStringLiteral("TBInsumo"));
    dm_->ConfiguraPesquisa(insumos);
    insumos.abrir();
    if (insumos.vazia()) etapas_.importarInsumos(*dm_, data::arquivoNaPasta(pasta_, QStringLiteral("INSUMOS.TXT")));
    processarMensagens();
    if (EncerramentoPorSinalPedido()) return Resultado::FalhaInicio;

    // 13. Session marker, in a database of the program's own.
    if (dm_->cursor(QStringLiteral("TBPadrao")).valor(QStringLiteral("MODULO")).toString() !=
        QLatin1String("DROVANTIS"))
        dm_->DefinirMarcadorSessao();

    // 14. Fixed pause with the opening window on screen.
    etapas_.aguardar(PausaAberturaMs);

    // 15. Regional formats, whatever the system settings.
    AplicarFormatosRegionais();

    // 16. Close the opening window.
    if (abertura) abertura->close();
    abertura.reset();
    processarMensagens();
    return Resultado::Continuar;
}

namespace {

// An exception escaping an event handler is shown and the program goes on, never a crash.
class Aplicacao : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* o, QEvent* e) override {
        try {
            return QApplication::notify(o, e);
        } catch (const fb::Error& erro) {
            mostrar(QStringLiteral("Falha no banco de dados: ") + erro.message());
        } catch (const std::exception& erro) {
            mostrar(QStringLiteral("Falha inesperada: ") + QString::fromUtf8(erro.what()));
        } catch (...) {
            mostrar(QStringLiteral("Falha inesperada."));
        }
        return false;
    }

private:
    static void mostrar(const QString& texto) { Dialogs::instance().error(nullptr, kTitulo, texto); }
};

}  // namespace

int executarPrograma(int argc, char** argv, const OpcoesPrograma& opcoes) {
    // The notice panel's browser refuses to start as root with its sandbox on.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Aplicacao a(argc, argv);
    // The login window closes before the main window shows: the main window alone ends the program.
    a.setQuitOnLastWindowClosed(false);
    InstalarEncerramentoPorSinal();
    QtDialogs dialogosQt;
    Dialogs& dialogos = opcoes.dialogos ? *opcoes.dialogos : static_cast<Dialogs&>(dialogosQt);
    Dialogs::setInstance(&dialogos);

    const QString pasta = data::resolverPastaPrograma(a.arguments(), QCoreApplication::applicationDirPath());
    QDir().mkpath(pasta);

    int codigo = 0;
    {
        EtapasInicializacao etapas = etapasPadrao();
        if (!opcoes.pausa) etapas.aguardar = [](int) {};
        Inicializacao ini(pasta, std::move(etapas));
        ini.mostrarAbertura = opcoes.abertura;
        const auto r = ini.executar();
        if (r != Inicializacao::Resultado::Continuar)
            return EncerramentoPorSinalPedido() ? 0 : Inicializacao::codigoSaida(r);
        ConfirmarEncerramentoPorSinal();
        if (EncerramentoPorSinalPedido()) return 0;

        QApplication::setApplicationName(kTitulo);
        auto dm = ini.tomarDatacliente();
        Sessao sessao(*dm, ini.ErroScript);
        try {
            if (!sessao.iniciar()) return 0;
        } catch (const std::exception& e) {
            if (EncerramentoPorSinalPedido()) return 0;
            dialogos.error(nullptr, kTitulo, QString::fromUtf8(e.what()));
            return 1;
        }
        DefinirJanelaPrincipal(sessao.principal());
        if (EncerramentoPorSinalPedido()) {
            sessao.principal()->close();
            return 0;
        }
        QObject::connect(sessao.principal(), &TF_MenuSNGPC::fechada, &a, &QCoreApplication::quit, Qt::QueuedConnection);
        if (opcoes.aoMostrarLogin) {
            processarMensagens();
            opcoes.aoMostrarLogin();
            return 0;
        }
        codigo = a.exec();
    }
    Dialogs::setInstance(nullptr);
    return codigo;
}

}  // namespace app
