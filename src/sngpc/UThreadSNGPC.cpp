/*
 * Runs the polling loop of TThreadSNGPC on its own thread. Each round copies the inputs under the
 * mutex, queries the service, emits the reply and blocks until Continuar supplies the verdict. A
 * green, red or black verdict ends the thread. Yellow, or no reply, sleeps for an interval and
 * starts a new round. Parar wakes every wait through the shared condition variable.
 */
#include "sngpc/UThreadSNGPC.h"

namespace sngpc {

TThreadSNGPC::TThreadSNGPC(Intervalos intervalos, QObject* parent) : QThread(parent), intervalos_(intervalos) {
    // This registration lets respostaRecebida carry RespostaStatus across threads in queued
    // connections.
    qRegisterMetaType<sngpc::RespostaStatus>();
}

TThreadSNGPC::~TThreadSNGPC() {
    // The stop request comes before wait(), otherwise run() could block forever on the verdict.
    Parar();
    wait();
}

void TThreadSNGPC::DefinirEntradas(const EntradasStatus& entradas, const QString& endereco,
                                   const QString& certificados) {
    std::lock_guard trava(mutex_);
    entradas_ = entradas;
    endereco_ = endereco;
    certificados_ = certificados;
}

void TThreadSNGPC::Continuar(CorStatus cor, bool tentarMaisTarde) {
    {
        std::lock_guard trava(mutex_);
        veredicto_ = std::make_pair(cor, tentarMaisTarde);
    }
    cv_.notify_all();
}

void TThreadSNGPC::Parar() {
    {
        std::lock_guard trava(mutex_);
        parar_ = true;
    }
    cv_.notify_all();
}

bool TThreadSNGPC::esperar(std::chrono::milliseconds tempo) {
    std::unique_lock trava(mutex_);
    // The wait returns early only when stop is set, so an elapsed interval returns true.
    cv_.wait_for(trava, tempo, [this] { return parar_.load(); });
    return !parar_;
}

void TThreadSNGPC::run() {
    while (!parar_) {
        EntradasStatus entradas;
        QString endereco;
        OpcoesSNGPC opcoes;
        {
            std::lock_guard trava(mutex_);
            entradas = entradas_;
            endereco = endereco_;
            opcoes.certificados = certificados_;
            // The previous verdict is dropped so the wait below needs a new Continuar for this
            // round.
            veredicto_.reset();
        }
        // The client polls this flag, so Parar can abandon a call in progress.
        opcoes.cancelar = &parar_;
        const RespostaStatus resposta = ConsultaStatusTransmissao(entradas, ObterClienteSNGPC(endereco, opcoes));
        if (parar_) break;
        emit respostaRecebida(resposta);
        ++rodadas_;  // counted once the reply is on its way
        std::pair<CorStatus, bool> v;
        {
            std::unique_lock trava(mutex_);
            cv_.wait(trava, [this] { return parar_.load() || veredicto_.has_value(); });
            if (parar_) break;
            v = *veredicto_;
        }
        switch (v.first) {
            case CorStatus::Verde:
            case CorStatus::Vermelho:
            case CorStatus::Preto:
                return;  // a final verdict
            case CorStatus::Amarelo:
                if (!esperar(intervalos_.aguardando)) return;
                break;
            case CorStatus::SemResposta:
                // tentarMaisTarde lets a no-reply verdict wait the long interval instead of ten
                // seconds.
                if (!esperar(v.second ? intervalos_.aguardando : intervalos_.semResposta)) return;
                break;
        }
    }
}

}  // namespace sngpc
