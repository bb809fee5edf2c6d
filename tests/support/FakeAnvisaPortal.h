#pragma once

// A fake of ANVISA's SNGPC portal for the inventory import: a real HTTP server on 127.0.0.1 (its
// own thread) serving a frameset with the frames "LEFT" (login, then the menu form "frm" with
// "tpAcao") and "RIGHT" (content). One session: the state moves with the requests as the
// portal's does. After the login the RIGHT frame passes through loading pages, so that the company
// choice is the tenth frame document since the home page.
//
// Pages (relative to baseUrl()):
//   /                                   frameset LEFT=login.asp, RIGHT=inicio.asp
//   login.asp                           inputs Text1 (e-mail) and Password1, button btnEntrar
//   autentica.asp (POST, target _top)   frameset LEFT=menu.asp, RIGHT=sngpc_carregando.asp
//   sngpc_frmEmpresa.asp                form frmEmpresa: select IDPESSOAREPRESENTADA, btnContinuar;
//                                       or the portal's message in #Table3 fieldset
//   sngpc_frmPerfil.asp (POST)          select CBOTIPOS, btnContinuar
//   menu.asp (POST)                     records tpAcao
//   sngpc_frmRecibo.asp?ID_EMPRESA_REPRESENTADA=CNPJ  files sent (needs tpAcao 5)
//   sngpc_frmVisualizaInventario.asp    dates and every item with abrePopUp... (needs tpAcao "")
//   sngpc_frmFinalizaInventario.asp     the inventory rows; btnTodas shows them all

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace testsupport {

struct OpcaoFake {
    QString valor;
    QString texto;
};

struct MedicamentoFake {
    QString nome;
    QString laboratorio;
    QString apresentacao;
    QString registro;  // 13 digits
    QString lote;
    QString quantidade;  // as shown, decimal comma
    QString forma;       // pharmaceutical form on the view page ("COMPRIMIDO", "SOLUÇÃO", ...)
    QString classe;      // on the view page ("CONTROLADO" or "ANTIMICROBIANO")
};

struct InsumoFake {
    QString dcb;  // as the portal lists it ("00123")
    QString nome;
    QString lote;
    QString quantidade;
    QString classe;
};

struct ArquivoFake {
    QString enviadoEm;  // "DD/MM/YYYY HH:MM"
    bool validado = true;
    bool aceito = true;
};

// What the portal holds for the account.
struct ContaPortal {
    QString email;
    QString senha;  // as the portal checks it (8 characters)
    QString cnpj;   // digits; the receipt page answers for it only
    std::vector<OpcaoFake> empresas;
    QString mensagemEmpresa;  // not empty: the company page shows it instead of the select
    std::vector<OpcaoFake> perfis;
    QString mensagemAposPerfil;  // not empty: shown in the company form after the role
    std::vector<ArquivoFake> arquivos;
    QDate confirmacao;  // invalid: not on the view page
    QDate ultimoPeriodo;
    std::vector<MedicamentoFake> medicamentos;  // inventory page rows, in order
    std::vector<InsumoFake> insumos;
    std::vector<MedicamentoFake> medicamentosVisualizacao;  // extra rows of the view page only
    int itensSemTodas = 1;                                  // rows shown before btnTodas
};

class FakeAnvisaPortal {
public:
    explicit FakeAnvisaPortal(ContaPortal conta);
    ~FakeAnvisaPortal();
    FakeAnvisaPortal(const FakeAnvisaPortal&) = delete;
    FakeAnvisaPortal& operator=(const FakeAnvisaPortal&) = delete;

    QString baseUrl() const;  // "http://127.0.0.1:PORT/"

    // "GET /path?query" or "POST /path", in order.
    QStringList pedidos() const;
    // The login as posted, the company and role chosen, and every tpAcao posted.
    QString emailRecebido() const;
    QString senhaRecebida() const;
    QString empresaEscolhida() const;
    QString perfilEscolhido() const;
    QStringList acoesMenu() const;

    class Servidor;

private:
    std::unique_ptr<Servidor> servidor_;
};

}  // namespace testsupport
