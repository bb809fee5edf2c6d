#pragma once
// The program from process start until the first window waits for the user.

#include <QString>
#include <functional>
#include <memory>

class Dialogs;

namespace data {
class TDatacliente;
}

namespace app {

class InstanciaUnica;
class Tfrm_FLAG_ABERTURA;

// What the schema step decided (upgrade runner or shared-database check).
struct ResultadoBanco {
    bool falhou = false;         // a step failed in this run (ErroScript)
    bool compartilhado = false;  // PADRAO.MODULO = "DROVANTIS"
    bool encerrar = false;       // shared database refused: the program ends
};

// Steps of the sequence that other parts of the program complete; each is one function.
struct EtapasInicializacao {
    // Installs an update already downloaded; true when the program must end (replacement started).
    std::function<bool(data::TDatacliente&)> verificarAtualizacao;
    std::function<ResultadoBanco(data::TDatacliente&)> atualizarBanco;
    std::function<void(data::TDatacliente&)> importarPrescritores;
    std::function<void(data::TDatacliente&)> importarGuiaFarmacia;
    std::function<void(data::TDatacliente&, const QString& arquivoInsumos)> importarInsumos;
    // The fixed pause while the opening window stays on screen.
    std::function<void(int ms)> aguardar;
};

// The steps as the program runs them today.
EtapasInicializacao etapasPadrao();

class Inicializacao {
public:
    // FalhaInicio: an error after the connection (damaged database, missing table), already shown.
    enum class Resultado { Continuar, OutraInstancia, FalhaConexao, AtualizacaoInstalada, BancoRecusado, FalhaInicio };

    Inicializacao(QString pastaPrograma, EtapasInicializacao etapas);
    ~Inicializacao();

    // Runs the sequence up to the fixed regional formats (the opening window is closed at the end).
    Resultado executar();
    // The exit status of the process for a result that ends it (0 only for another instance).
    static int codigoSaida(Resultado r) { return r == Resultado::OutraInstancia ? 0 : 1; }

    data::TDatacliente* datacliente() const { return dm_.get(); }
    std::unique_ptr<data::TDatacliente> tomarDatacliente();
    bool ErroScript = false;
    bool BancoCompartilhado = false;
    // Name of the single-instance lock (tests use their own).
    QString nomeInstancia = QStringLiteral("farmavigil-instancia");
    // The opening window is shown only when set (the program sets it; most tests do not).
    bool mostrarAbertura = false;
    static constexpr int PausaAberturaMs = 3500;

private:
    Resultado executarEtapas();
    QString pasta_;
    EtapasInicializacao etapas_;
    std::unique_ptr<InstanciaUnica> instancia_;
    std::unique_ptr<data::TDatacliente> dm_;
};

// The desktop program; returns the exit code.
// Measuring the start (the benchmarks): the opening window with its fade and the fixed pause left
// out, and a hook called once the login window shows, after which the program ends.
struct OpcoesPrograma {
    bool abertura = true;
    bool pausa = true;
    std::function<void()> aoMostrarLogin;
    Dialogs* dialogos = nullptr;  // replaces the message boxes when set
};

int executarPrograma(int argc, char** argv, const OpcoesPrograma& opcoes = {});

}  // namespace app
