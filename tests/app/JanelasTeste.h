#pragma once
// Helpers for the window tests: waiting on the event loop, and a script of actions for the modal
// windows that open while the code under test runs.

#include "app/UUsuarios.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace testes {

// Processes events until `cond` holds or `ms` pass; returns cond().
inline bool esperar(const std::function<bool()>& cond, int ms = 15000) {
    QDeadlineTimer prazo(ms);
    while (!cond() && !prazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

// Each modal window that opens must be the next one of the script (by object name); its action
// runs on it and must close it. An unexpected window fails the test and is closed.
class RoteiroModais {
public:
    using Acao = std::function<void(QWidget*)>;

    RoteiroModais() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { verificar(); });
        timer_.start();
    }
    ~RoteiroModais() {
        timer_.stop();
        EXPECT_TRUE(passos_.empty()) << passos_.size() << " modal window(s) expected but never opened, first: "
                                     << (passos_.empty() ? std::string() : passos_.front().first.toStdString());
    }
    RoteiroModais(const RoteiroModais&) = delete;
    RoteiroModais& operator=(const RoteiroModais&) = delete;

    void quando(const QString& nome, Acao acao) { passos_.emplace_back(nome, std::move(acao)); }
    // Object names of the modal windows seen, in order.
    const QStringList& vistas() const { return vistas_; }
    bool concluido() const { return passos_.empty(); }

private:
    void verificar() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->property("roteiroVisto").toBool() || !w->isVisible()) return;
        w->setProperty("roteiroVisto", true);
        vistas_ << w->objectName();
        if (passos_.empty() || passos_.front().first != w->objectName()) {
            ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString() << ", expected "
                          << (passos_.empty() ? std::string("none") : passos_.front().first.toStdString());
            QPointer<QWidget> alvo(w);
            QTimer::singleShot(0, [alvo] {
                if (alvo) alvo->close();
            });
            return;
        }
        Acao acao = std::move(passos_.front().second);
        passos_.pop_front();
        QPointer<QWidget> alvo(w);
        // Run outside this timer's slot, so that windows opened by the action are seen too.
        QTimer::singleShot(0, [alvo, acao = std::move(acao)] {
            if (alvo) acao(alvo);
        });
    }

    QTimer timer_;
    std::deque<std::pair<QString, Acao>> passos_;
    QStringList vistas_;
};

template <class T>
T* filho(QWidget* w, const char* nome) {
    T* c = w->findChild<T*>(QLatin1String(nome));
    EXPECT_NE(c, nullptr) << "no child " << nome << " in " << w->objectName().toStdString();
    return c;
}

// A data module connected to the test database, with the session marker set.
inline std::unique_ptr<data::TDatacliente> conectar(const testsupport::BancoTeste& banco) {
    auto dm = std::make_unique<data::TDatacliente>(banco.pasta());
    data::definirPastaPrograma(banco.pasta());
    dm->CarregarParametrosConexao(QStringLiteral("SYSDBA"), QString());
    dm->Conectar();
    dm->DefinirMarcadorSessao();
    dm->cursor(QStringLiteral("TBPadrao")).abrir();
    return dm;
}

// A user with the given permission columns ("Y") and password (stored as its hash).
inline int criarUsuario(data::TDatacliente& dm, const QString& nome, const QString& senha,
                        const QStringList& permissoes) {
    const int codigo = dm.ChaveNovoRegistro(QStringLiteral("TBFuncionarios")).toInt();
    QVariantMap p{{QStringLiteral("CODIGO"), codigo},
                  {QStringLiteral("NOME"), nome},
                  {QStringLiteral("SENHA"), app::SenhaParaGravar(senha, false)}};
    QStringList colunas{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("SENHA")};
    QStringList marcas{QStringLiteral(":CODIGO"), QStringLiteral(":NOME"), QStringLiteral(":SENHA")};
    for (const app::Permissao& perm : app::permissoes()) {
        colunas << QLatin1String(perm.coluna);
        marcas << (permissoes.contains(QLatin1String(perm.coluna)) ? QStringLiteral("'Y'") : QStringLiteral("'N'"));
    }
    dm.Executar(QStringLiteral("INSERT INTO FUNCIONARIOS (%1) VALUES (%2)").arg(colunas.join(", "), marcas.join(", ")),
                p);
    return codigo;
}

inline QStringList todasPermissoes() {
    QStringList r;
    for (const app::Permissao& p : app::permissoes()) r << QLatin1String(p.coluna);
    return r;
}

// Company data that passes the mandatory checks (valid CNPJ and CPF).
inline void preencherEmpresa(data::TDatacliente& dm) {
    dm.Executar(
        QStringLiteral("UPDATE PADRAO SET RAZAOSOCIAL = 'DROGARIA MODELO LTDA', NOME = 'DROGARIA MODELO', "
                       "CGC = '11.222.333/0001-81', EMAILEMPRESA = 'rt@drogaria.test', "
                       "CPFRESPONSAVELANVISA = '52998224725', SENHAANVISA = 'senhaanvisa123'"));
    dm.cursor(QStringLiteral("TBPadrao")).abrir();
}

inline void gravarInventario(data::TDatacliente& dm, int diasAntesDeHoje) {
    dm.Executar(QStringLiteral("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (DATEADD(:DIAS DAY TO CURRENT_DATE))"),
                {{QStringLiteral("DIAS"), -diasAntesDeHoje}});
}

}  // namespace testes
