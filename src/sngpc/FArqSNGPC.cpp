/*
 * Runs the SNGPC sending dialog: at construction it reads the last sending and the inventory date
 * from `dm_` and works out the offered period, kept in `oferta_`, which decides what is shown,
 * enabled and editable. The send button checks, in order, the logon date, the chosen period, the
 * company credentials and a pre-send verification, then hands over to `enviar`. `enviar` either
 * saves the package to a folder for the ANVISA site or sends it through the web service.
 * `dm_.Fechar_Programa` is cleared before sending and read afterwards; if set, the dialog is
 * accepted and `AbrirArqSNGPC` returns it. The verify button queries the status of the last sent
 * hash and shows it in `TStatusValidacao`; `Ocupado` brackets each slow call.
 */
#include "sngpc/FArqSNGPC.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "sngpc/UEnvio.h"
#include "sngpc/UPacote.h"
#include "sngpc/UStatusSNGPC.h"
#include "sngpc/UVerificaEnvio.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace sngpc {

namespace {

// Shared by the window and every message box it raises, so all of them carry the same caption.
const QString kTitulo = QStringLiteral("SNGPC - Geração de Arquivo");

// Busy cursor and disabled button for the length of a call, restored on every path.
class Ocupado {
public:
    // A null button changes only the cursor; `BtnVerificarClick` passes null because it has no
    // button of its own to disable.
    explicit Ocupado(QPushButton* botao) : botao_(botao) {
        if (botao_) botao_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Ocupado() { restaurar(); }
    // The `ativo_` flag makes this run once. A caller can restore early to show a message box
    // under a normal cursor, and the destructor then does nothing, so the override cursor is never
    // popped twice.
    void restaurar() {
        if (!ativo_) return;
        ativo_ = false;
        QApplication::restoreOverrideCursor();
        if (botao_) botao_->setEnabled(true);
    }

private:
    QPushButton* botao_;
    bool ativo_ = true;
};

// Homologation builds ignore the company data and use the fixed homologation constants. Other
// builds take the email and password as stored and pass `cgc` through `ExtraiNumero` for the CNPJ.
CredenciaisSNGPC credenciaisDe(const DadosEmpresaEnvio& d) {
#ifdef FV_HOMOLOGACAO
    Q_UNUSED(d);
    return {QString::fromLatin1(kSNGPCHomologacaoEmail), QString::fromLatin1(kSNGPCHomologacaoSenha),
            QString::fromLatin1(kSNGPCHomologacaoCNPJ)};
#else
    return {d.email, d.senha, ExtraiNumero(d.cgc)};
#endif
}

}  // namespace

// Every widget must exist before `FormShow` runs at the end, because `FormShow` sets their text,
// visibility and enabled state from the offer.
TArqSNGPC::TArqSNGPC(data::TDatacliente& dm, const data::Sessao& sessao, QWidget* parent)
    : QDialog(parent), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TArqSNGPC"));
    PrepararJanela(this, kTitulo);

    GbPeriodo = new QGroupBox(QStringLiteral("Período de movimentações a serem enviadas"), this);
    GbPeriodo->setObjectName(QStringLiteral("GbPeriodo"));
    auto* lDe = new QLabel(QStringLiteral("&De"), GbPeriodo);
    EdtDe = new QLineEdit(GbPeriodo);
    EdtDe->setObjectName(QStringLiteral("EdtDe"));
    // The start of the period always comes from the offer; only the end date can be edited, and
    // `FormShow` decides even that.
    EdtDe->setReadOnly(true);
    lDe->setBuddy(EdtDe);
    auto* lAte = new QLabel(QStringLiteral("a&té"), GbPeriodo);
    EdtAte = new QLineEdit(GbPeriodo);
    EdtAte->setObjectName(QStringLiteral("EdtAte"));
    // The mask admits only digits in two, two and four positions; `TextoParaData` reads the field
    // back in `BtnEnviarClick`.
    EdtAte->setInputMask(QStringLiteral("00/00/0000"));
    lAte->setBuddy(EdtAte);
    BtnVerificar = new QPushButton(QStringLiteral("&Verificar Validação da ANVISA"), GbPeriodo);
    BtnVerificar->setObjectName(QStringLiteral("BtnVerificar"));
    auto* lp = new QHBoxLayout(GbPeriodo);
    lp->addWidget(lDe);
    lp->addWidget(EdtDe);
    lp->addWidget(lAte);
    lp->addWidget(EdtAte);
    lp->addWidget(BtnVerificar);

    LblAviso = new QLabel(QStringLiteral("Não é possível enviar arquivos na data de hoje"), this);
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblAviso->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));

    GbTipoEnvio = new QGroupBox(QStringLiteral("Tipo de Envio"), this);
    GbTipoEnvio->setObjectName(QStringLiteral("GbTipoEnvio"));
    RbDireto = new QRadioButton(QStringLiteral("Envio di&reto pelo programa"), GbTipoEnvio);
    RbDireto->setObjectName(QStringLiteral("RbDireto"));
    RbSite = new QRadioButton(QStringLiteral("Envio pelo &site da ANVISA"), GbTipoEnvio);
    RbSite->setObjectName(QStringLiteral("RbSite"));
    // Direct sending is the default; the `toggled` connection below keeps the send button's label
    // in step with this choice.
    RbDireto->setChecked(true);
    auto* lt = new QVBoxLayout(GbTipoEnvio);
    lt->addWidget(RbDireto);
    lt->addWidget(RbSite);

    LblTipo = new QLabel(this);
    LblTipo->setObjectName(QStringLiteral("LblTipo"));
    QFont f = LblTipo->font();
    f.setBold(true);
    LblTipo->setFont(f);

    BtnEnviar = new QPushButton(this);
    BtnEnviar->setObjectName(QStringLiteral("BtnEnviar"));
    BtnEnviar->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GbPeriodo);
    layout->addWidget(LblAviso);
    layout->addWidget(GbTipoEnvio);
    layout->addWidget(LblTipo);
    layout->addWidget(BtnEnviar);
    setMinimumWidth(560);

    // Radio buttons in one group box exclude each other, so `toggled` on `RbDireto` fires for both
    // directions of a switch and this single connection covers `RbSite` too.
    connect(RbDireto, &QRadioButton::toggled, this, [this] { atualizarBotao(); });
    connect(BtnEnviar, &QPushButton::clicked, this, [this] { BtnEnviarClick(); });
    connect(BtnVerificar, &QPushButton::clicked, this, [this] { BtnVerificarClick(); });

    FormShow();
}

// Recomputes the offer from the last sending, the inventory date and the server's date. It runs at
// construction and again after a successful site save, so the next period replaces the one just
// saved.
void TArqSNGPC::FormShow() {
    const std::optional<UltimoEnvio> ultimo = LerUltimoEnvio(dm_);
    oferta_ = PeriodoOferecido(ultimo, LerDataInventario(dm_), dm_.DataServidor());
    // The status query needs the hash of a previous sending, so the button only appears when one
    // exists.
    BtnVerificar->setVisible(ultimo && !ultimo->hash.isEmpty());
    EdtDe->setText(DataParaTexto(oferta_.de));
    EdtAte->setText(DataParaTexto(oferta_.ate));
    EdtAte->setReadOnly(!oferta_.periodoEditavel);
    GbPeriodo->setEnabled(!oferta_.inventario());
    LblAviso->setVisible(oferta_.semDiasParaEnviar);
    // The warning and the period box are shown alternately: with no days left to send, only the
    // warning is visible.
    GbPeriodo->setVisible(!oferta_.semDiasParaEnviar);
    GbTipoEnvio->setEnabled(!oferta_.validando());
    LblTipo->setText(LegendaTipoEnvio(oferta_.tipo));
    // `BtnEnviarClick` repeats this check because it is public and can be called without the
    // button.
    BtnEnviar->setEnabled(oferta_.podeEnviar());
    atualizarBotao();
}

void TArqSNGPC::atualizarBotao() {
    BtnEnviar->setText(RbDireto->isChecked() ? QStringLiteral("&Enviar o Arquivo XML")
                                             : QStringLiteral("&Gerar o Arquivo XML"));
}

void TArqSNGPC::BtnEnviarClick() {
    if (!oferta_.podeEnviar()) return;
    Dialogs& d = Dialogs::instance();
    // A true left over from an earlier run would close the form after any attempt. Only the
    // sending path below can set it again.
    dm_.Fechar_Programa = false;
    // The logon date is checked against the local clock, unlike the offer, which uses the server's
    // date.
    if (const auto r = ValidarDataLogon(QDate::currentDate(), dm_.Datalogon)) {
        d.warning(this, kTitulo, r->mensagem);
        return;
    }
    const QDate de = TextoParaData(EdtDe->text());
    const QDate ate = TextoParaData(EdtAte->text());
    // Focus goes to `EdtAte` because it is the only field the user can change.
    if (const auto r = ValidarPeriodoEscolhido(oferta_, de, ate)) {
        d.warning(this, kTitulo, r->mensagem);
        EdtAte->setFocus();
        return;
    }
    DadosEmpresaEnvio empresa;
    try {
        empresa = LerDadosEmpresaEnvio(dm_);
    } catch (const std::exception& e) {
        d.error(this, kTitulo, QString::fromUtf8(e.what()));
        return;
    }
    // Some refusals close the whole form as well, through `reject`, when the result sets
    // `fecharFormulario`.
    if (const auto r = ValidarCredenciaisEnvio(empresa.cpfResponsavel, empresa.email, empresa.senha)) {
        d.warning(this, kTitulo, r->recusa.mensagem);
        if (r->fecharFormulario) reject();
        return;
    }
    // The check before the package is built: correct first, or send anyway.
    std::vector<ProblemaEnvio> problemas;
    try {
        // The busy state covers only the verification; leaving the try block restores it before
        // the error box or the confirmation dialog appears.
        Ocupado ocupado(BtnEnviar);
        // The check covers the offered period with its end replaced by the chosen date. An
        // inventory offer is checked unchanged.
        PeriodoEnvio periodo = oferta_;
        if (!periodo.inventario()) periodo.ate = ate;
        problemas = VerificarEnvio(dm_, periodo);
    } catch (const std::exception& e) {
        d.error(this, kTitulo, QString::fromUtf8(e.what()));
        return;
    }
    if (!ConfirmarProblemas(this, problemas)) return;
    enviar(ate);
    // Accepts only when the sending set `Fechar_Programa`; otherwise the form stays open for
    // another attempt.
    if (dm_.Fechar_Programa) accept();
}

void TArqSNGPC::enviar(const QDate& ate) {
    Dialogs& d = Dialogs::instance();
    Ocupado ocupado(BtnEnviar);
    OpcoesEnvio opcoes;
    opcoes.usuario = sessao_.nomeUsuario;
#ifdef FV_HOMOLOGACAO
    opcoes.aoCalcularHash = [this](const QString& hash) {
        Dialogs::instance().information(this, kTitulo, QStringLiteral("Hash calculado pelo programa: ") + hash);
    };
#endif
    bool gravou = false;
    // Site route: an empty folder means the user cancelled, and nothing is written.
    if (RbSite->isChecked()) {
        QString pasta = d.chooseFolder(this, QStringLiteral("Geração de Arquivo XML"), QString());
        if (pasta.isEmpty()) return;
        // Appends a separator so `SalvarParaSite` gets a folder path that ends in one; for
        // example, "C:/Envios" becomes "C:/Envios/". On Windows, `QDir::separator` is a backslash,
        // so both forms are accepted.
        if (!pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QDir::separator())) pasta += QLatin1Char('/');
        try {
            const ResultadoEnvio r = SalvarParaSite(dm_, oferta_, ate, pasta, opcoes);
            gravou = true;
            if (aoAtualizarCredenciais) aoAtualizarCredenciais();
            // The cursor is restored before each message box so the box is not shown under a wait
            // cursor.
            ocupado.restaurar();
            d.information(this, kTitulo, MensagemArquivoCriado(r.pacote));
        } catch (const std::exception& e) {
            ocupado.restaurar();
            d.error(this, kTitulo, QString::fromUtf8(e.what()));
        }
        // Only a successful save refreshes the offer; after an error the form keeps the period it
        // showed.
        if (gravou) FormShow();
        return;
    }
    try {
        // Company data is read again here rather than taken from `BtnEnviarClick`.
        const DadosEmpresaEnvio empresa = LerDadosEmpresaEnvio(dm_);
        const sngpcSoap cliente = ClienteServicoAtual(dm_);
        const ResultadoEnvio r = EnviarDireto(dm_, oferta_, ate, cliente, credenciaisDe(empresa), opcoes);
        // A recording counts only when the service accepted the user; only then does the main
        // window get its refresh callback on this path.
        gravou = r.usuarioValido;
        if (gravou && aoAtualizarCredenciais) aoAtualizarCredenciais();
        ocupado.restaurar();
        // An invalid user produces a warning only when the reply has non-blank text. A valid user
        // produces an information box for every inventory, and for a movement only when the send
        // reply is non-empty.
        if (!r.usuarioValido) {
            if (!r.respostaUsuario.trimmed().isEmpty()) d.warning(this, kTitulo, r.respostaUsuario);
        } else if (oferta_.inventario() || !r.respostaEnvio.isEmpty()) {
            d.information(this, kTitulo, r.respostaEnvio);
        }
    } catch (const ESNGPCErro& e) {
        if (aoAtualizarCredenciais) aoAtualizarCredenciais();
        ocupado.restaurar();
        d.error(this, kTitulo,
                oferta_.inventario()
                    ? QString::fromUtf8(kFalhaConexao)
                    : QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + QString::fromUtf8(kFalhaConexao));
    } catch (const std::exception& e) {
        ocupado.restaurar();
        d.error(this, kTitulo, QString::fromUtf8(e.what()));
    }
}

// Queries ANVISA with the last sending's hash, or an empty one if there is none. The inner scope
// ends `Ocupado` before the status window opens. A web-service error also closes this form with
// `reject`; other errors leave it open.
void TArqSNGPC::BtnVerificarClick() {
    Dialogs& d = Dialogs::instance();
    QString resposta;
    {
        Ocupado ocupado(nullptr);
        try {
            const DadosEmpresaEnvio empresa = LerDadosEmpresaEnvio(dm_);
            const CredenciaisSNGPC c = credenciaisDe(empresa);
            const std::optional<UltimoEnvio> ultimo = LerUltimoEnvio(dm_);
            const sngpcSoap cliente = ClienteServicoAtual(dm_);
            resposta = cliente.ConsultaDadosArquivoSNGPC(c.email, c.senha, c.cnpj, ultimo ? ultimo->hash : QString());
        } catch (const ESNGPCErro& e) {
            ocupado.restaurar();
            d.error(this, kTitulo,
                    QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + QString::fromUtf8(kFalhaConexao));
            reject();
            return;
        } catch (const std::exception& e) {
            ocupado.restaurar();
            d.error(this, kTitulo, QString::fromUtf8(e.what()));
            return;
        }
    }
    // The window is parented to this dialog and deleted when closed, so nothing is left behind
    // after `exec` returns.
    auto* janela = new TStatusValidacao(TextoStatusValidacao(resposta), this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->exec();
}

// Converts CRLF pairs to LF before display, so Windows-style line ends do not leave stray
// characters in the text.
TStatusValidacao::TStatusValidacao(const QString& texto, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TStatusValidacao"));
    setWindowTitle(QStringLiteral("Status da Validação do Arquivo XML na ANVISA"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo->setPlainText(t);
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setDefault(true);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Memo);
    l->addWidget(BtnFechar, 0, Qt::AlignRight);
    resize(560, 380);
    // Scrolls to the end and puts the cursor there, so the last lines of the reply are in view
    // when the window opens.
    Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum());
    Memo->moveCursor(QTextCursor::End);
    BtnFechar->setFocus();
}

// The callback is set before any button can be clicked. The flag is cleared first and read once
// `AbrirJanela` returns, so it reflects only this run of the form.
bool AbrirArqSNGPC(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao,
                   const std::function<void()>& aoAtualizarCredenciais) {
    dm.Fechar_Programa = false;
    AbrirJanela(principal, [&](QWidget* pai) {
        auto* j = new TArqSNGPC(dm, sessao, pai);
        j->aoAtualizarCredenciais = aoAtualizarCredenciais;
        return j;
    });
    return dm.Fechar_Programa;
}

}  // namespace sngpc
