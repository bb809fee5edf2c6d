/*
 * Decides what happens to a missing or damaged local database file before and after the first
 * connection, and connects the upgrade runner's notices, questions and progress to dialog boxes
 * and progress windows. PrepararArquivoBanco and OferecerCopiaSeguranca both start from the
 * SituacaoBanco returned by VerificarArquivoBanco. Both use restaurarCopia to put a safety copy in
 * place, and ProgressoJanela gives the runner a TProgresso window to advance.
 */
#include "app/UAberturaBanco.h"

#include "common/Dialogs.h"
#include "common/FProgresso.h"
#include "data/ArquivosBanco.h"
#include "data/Configuracao.h"

#include <QPointer>

namespace app {

namespace {

const QString kTitulo = QStringLiteral("Farmavigil");

// Returns true only when the copy was restored. An ErroArquivo is shown and becomes false; any
// other exception passes to the caller. The path returned by the restore goes into the
// confirmation text.
bool restaurarCopia(const data::SituacaoBanco& s, QWidget* pai) {
    Dialogs& dlg = Dialogs::instance();
    try {
        const QString guardado = data::RestaurarCopiaSeguranca(s);
        dlg.information(pai, kTitulo, data::textos::CopiaRestaurada(s, guardado));
        return true;
    } catch (const data::ErroArquivo& e) {
        dlg.error(pai, kTitulo, e.mensagem());
        return false;
    }
}

class ProgressoJanela : public data::ProgressoAtualizacao {
public:
    ProgressoJanela(QWidget* pai, const QString& titulo, const QString& texto, int maximo)
        : janela_(new TProgresso(pai)) {
        janela_->setWindowTitle(titulo);
        janela_->setText(texto);
        janela_->setMaximum(maximo);
        janela_->show();
        // Pending events are processed so the window paints before the runner starts its work.
        janela_->processEvents();
    }
    ~ProgressoJanela() override {
        // The window is closed when the runner drops this object; if it was already deleted, the
        // null QPointer skips the call.
        if (janela_) janela_->close();
    }
    // Copies are disabled, so no two objects can close the same window.
    ProgressoJanela(const ProgressoJanela&) = delete;
    ProgressoJanela& operator=(const ProgressoJanela&) = delete;
    void avancar() override {
        if (!janela_) return;
        // Each call moves one step, so the runner should call it at most maximo times to end
        // exactly at the maximum.
        janela_->setPosition(janela_->position() + 1);
        janela_->processEvents();
    }

private:
    QPointer<TProgresso> janela_;
};

}  // namespace

bool PrepararArquivoBanco(const data::Configuracao& cfg, QWidget* pai) {
    Dialogs& dlg = Dialogs::instance();
    const data::SituacaoBanco s = data::VerificarArquivoBanco(cfg);
    if (s.configuracaoIlegivel) {
        dlg.error(pai, kTitulo, data::textos::ConfiguracaoIlegivel(cfg));
        return false;
    }
    // A remote database, or a local file that exists, needs nothing here. Only a missing local
    // file goes on to the cases below.
    if (!s.local || s.existe) return true;
    const QString senha = cfg.servico(data::servicos::SenhaBanco);
    if (s.novaInstalacao) {
        data::CriarBancoConfigurado(cfg, senha);
        return true;
    }
    // The offers come in a fixed order: the previous database, then the safety copy, then the
    // missing folder, then an empty database. Declining one offer falls through to the next.
    if (!s.bancoAnterior.isEmpty() && dlg.question(pai, kTitulo, data::textos::AnteriorEncontrado(s))) {
        try {
            data::RecolocarBancoAnterior(s);
        } catch (const data::ErroArquivo& e) {
            dlg.error(pai, kTitulo, e.mensagem());
            return false;
        }
        dlg.information(pai, kTitulo, data::textos::AnteriorRecolocado(s));
        return true;
    }
    if (!s.copiaSeguranca.isEmpty() && dlg.question(pai, kTitulo, data::textos::CopiaEncontrada(s)))
        return restaurarCopia(s, pai);
    // Without the folder, no empty database is offered; start-up ends after the message.
    if (!s.pastaExiste) {
        dlg.error(pai, kTitulo, data::textos::PastaNaoEncontrada(s));
        return false;
    }
    if (!dlg.question(pai, kTitulo, data::textos::BancoNaoEncontrado(s))) return false;
    data::CriarBancoConfigurado(cfg, senha);
    return true;
}

bool OferecerCopiaSeguranca(const data::Configuracao& cfg, const fb::Error& erro, QWidget* pai) {
    const data::SituacaoBanco s = data::VerificarArquivoBanco(cfg);
    // Restore is offered only for an existing local file with a safety copy beside it, and only
    // when the connection error is judged to be damage. Any other failure returns false, and the
    // caller rethrows the error.
    if (!s.local || !s.existe || s.copiaSeguranca.isEmpty() || !data::BancoDanificado(erro)) return false;
    if (!Dialogs::instance().question(pai, kTitulo, data::textos::BancoDanificado(s, erro.message()))) return false;
    return restaurarCopia(s, pai);
}

data::OpcoesAtualizacao OpcoesAtualizacaoJanela(QWidget* pai) {
    data::OpcoesAtualizacao op;
    // Each callback keeps its own copy of the parent pointer, so that widget must outlive the
    // options given to the runner.
    op.avisar = [pai](const QString& texto) { Dialogs::instance().information(pai, kTitulo, texto); };
    op.perguntar = [pai](const QString& texto) { return Dialogs::instance().question(pai, kTitulo, texto); };
    op.criarProgresso = [pai](const QString& titulo, const QString& texto,
                              int maximo) -> std::unique_ptr<data::ProgressoAtualizacao> {
        return std::make_unique<ProgressoJanela>(pai, titulo, texto, maximo);
    };
    return op;
}

void MostrarResultadoAtualizacao(const data::ResultadoAtualizacao& r, QWidget* pai) {
    // When both are set, the error is shown first and then the warning.
    if (!r.erro.isEmpty()) Dialogs::instance().error(pai, kTitulo, r.erro);
    if (!r.aviso.isEmpty()) Dialogs::instance().warning(pai, kTitulo, r.aviso);
}

}  // namespace app
