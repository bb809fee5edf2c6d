/*
 * Drives an embedded browser through the portal's frame-based pages to read the pharmacy's
 * confirmed inventory and store it in the database. The click loads the portal, and that load
 * fills the login fields. Frame documents reported by an injected console script are counted until
 * NavegacoesAteEmpresa, and then ExecutarPassos runs the steps in order: company and profile,
 * transmission status, inventory date and class index, then the inventory itself. Each wait runs a
 * nested event loop, and after each one Interromper, set by Parar or by closing the window, cuts
 * the remaining steps short. A build without FV_COM_NAVEGADOR has only a stub.
 */
#include "inventory/FImportaInventario.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "common/Texto.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"
#include "inventory/UImportaInventario.h"
#include "inventory/UInventario.h"
#include "inventory/URegrasImportaInventario.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#ifdef FV_COM_NAVEGADOR
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineWidgets/QWebEngineView>
#endif

namespace inventory {

#ifdef FV_COM_NAVEGADOR

namespace {

const QString kTitulo = QString::fromUtf8(mensagens::TituloImportacao);
// Prefix of the console lines written by kAvisoFrame; javaScriptConsoleMessage recognises frame
// reports by it, so both texts must match.
constexpr auto kMarcaFrame = "farmavigil-frame:";

// Reports every completed frame document (frames have no load signal of their own).
const QString kAvisoFrame = QStringLiteral(
    "(function(){if(window.top!==window)console.log('farmavigil-frame:'+window.name+'|'+location.href);})();");

// The document of a named frame of the portal, or null.
const QString kFrame = QStringLiteral(
    "function fvFrame(n){try{var f=window.frames[n];return f&&f.document?f.document:null;}"
    "catch(e){return null;}}");

// Wraps a body in an immediately invoked function with fvFrame defined, so the body's return
// statement becomes the value runJavaScript hands back.
QString script(const QString& corpo) {
    return QStringLiteral("(function(){") + kFrame + corpo + QStringLiteral("})()");
}

// A JavaScript string literal of the text.
QString literal(const QString& texto) {
    // A one-element JSON array minus its brackets is the text as an escaped JavaScript string: for
    // ab"c the array is ["ab\"c"] and mid(1, size - 2) leaves "ab\"c".
    const QByteArray json = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The script returns a JSON string of {value, text} pairs for the named select in the RIGHT frame,
// or null when the frame or the select is missing.
QString opcoes(const char* select) {
    return script(QStringLiteral("var d=fvFrame('RIGHT');if(!d)return null;var s=d.getElementsByName(%1)[0];"
                                 "if(!s||!s.options)return null;var a=[];for(var i=0;i<s.options.length;i++)"
                                 "a.push({value:s.options[i].value,text:s.options[i].text});return JSON.stringify(a);")
                      .arg(literal(QLatin1String(select))));
}

// Sets the select's value and fires a bubbling change event so the page's handlers run, then
// clicks btnContinuar when present; the result is false only when the frame or select is missing.
QString selecionar(const char* select, const QString& valor) {
    return script(QStringLiteral("var d=fvFrame('RIGHT');if(!d)return false;var s=d.getElementsByName(%1)[0];"
                                 "if(!s)return false;s.value=%2;s.dispatchEvent(new Event('change',{bubbles:true}));"
                                 "var b=d.getElementById('btnContinuar');if(b)b.click();return true;")
                      .arg(literal(QLatin1String(select)), literal(valor)));
}

}  // namespace

// The browser page: reports completed frame documents and the frame navigations it starts.
class PaginaPortal : public QWebEnginePage {
public:
    PaginaPortal(QWebEngineProfile* perfil, QObject* pai) : QWebEnginePage(perfil, pai) {}

    // Called for each console line bearing kMarcaFrame, which is one per frame document that
    // reached DocumentReady.
    std::function<void()> aoCarregarFrame;
    // Called for each sub-frame navigation request other than a redirect; the dialog counts these
    // as pending.
    std::function<void()> aoPedirFrame;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mensagem, int,
                                  const QString&) override {
        if (mensagem.startsWith(QLatin1String(kMarcaFrame)) && aoCarregarFrame) aoCarregarFrame();
    }
    bool acceptNavigationRequest(const QUrl& url, NavigationType tipo, bool principal) override {
        // Redirects are not counted, so a redirected navigation is counted once; the base class
        // still decides whether the request goes ahead.
        if (!principal && tipo != NavigationTypeRedirect && aoPedirFrame) aoPedirFrame();
        return QWebEnginePage::acceptNavigationRequest(url, tipo, principal);
    }
};

TImportaInventario::TImportaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TImportaInventario"));
    PrepararJanela(this, kTitulo);
    // Takes the area of the parent's top-level window.
    if (pai) setGeometry(pai->window()->geometry());

    QString endereco = data::Configuracao(pasta()).servico(QLatin1String(data::servicos::PortalSNGPC)).trimmed();
    if (!endereco.endsWith(QLatin1Char('/'))) endereco += QLatin1Char('/');
    EnderecoPortal = QUrl(endereco);

    // A session of its own, kept in memory only: nothing of the portal login reaches the disk.
    perfil_ = new QWebEngineProfile(this);
    Paginas = new QStackedWidget(this);
    WebBrowser = new QWebEngineView(Paginas);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // The page is a child of the view, so deleting WebBrowser in the destructor removes the page
    // before perfil_.
    pagina_ = new PaginaPortal(perfil_, WebBrowser);
    // Injected at DocumentReady into the main frame and every sub-frame, so each finished frame
    // document logs one marker line.
    QWebEngineScript aviso;
    aviso.setName(QStringLiteral("farmavigil-frames"));
    aviso.setSourceCode(kAvisoFrame);
    aviso.setInjectionPoint(QWebEngineScript::DocumentReady);
    aviso.setWorldId(QWebEngineScript::MainWorld);
    aviso.setRunsOnSubFrames(true);
    pagina_->scripts().insert(aviso);
    pagina_->aoCarregarFrame = [this] { FrameCarregado(); };
    // Each frame navigation started raises the count; FrameCarregado lowers it, and Esperar waits
    // for it to reach zero.
    pagina_->aoPedirFrame = [this] { ++navegacoesPendentes_; };
    WebBrowser->setPage(pagina_);
    // Only the load that follows the click matters; CarregamentoConcluido ignores later loads.
    connect(pagina_, &QWebEnginePage::loadFinished, this, &TImportaInventario::CarregamentoConcluido);

    MemoLog = new QPlainTextEdit(Paginas);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    Paginas->addWidget(WebBrowser);
    Paginas->addWidget(MemoLog);

    LblGeral = new QLabel(QStringLiteral("Processamento Geral"), this);
    PbGeral = new QProgressBar(this);
    PbGeral->setObjectName(QStringLiteral("PbGeral"));
    // One unit for each general stage: company, status, date check, inventory access, and a
    // successful import.
    PbGeral->setMaximum(5);
    PbGeral->setValue(0);
    LblItens = new QLabel(QStringLiteral("Medicamentos / Insumos"), this);
    PbItens = new QProgressBar(this);
    PbItens->setObjectName(QStringLiteral("PbItens"));
    PbItens->setValue(0);
    BtnImportar = new QPushButton(QStringLiteral("&Importar Inventário"), this);
    BtnImportar->setObjectName(QStringLiteral("BtnImportar"));
    connect(BtnImportar, &QPushButton::clicked, this, &TImportaInventario::BtnImportarClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Paginas, 1);
    layout->addWidget(LblGeral);
    layout->addWidget(PbGeral);
    layout->addWidget(LblItens);
    layout->addWidget(PbItens);
    layout->addWidget(BtnImportar, 0, Qt::AlignRight);
    BtnImportar->setDefault(true);
    BtnImportar->setFocus();
}

TImportaInventario::~TImportaInventario() {
    // Raised so that any step still running sees the stop.
    Interromper = true;
    // The page goes before its profile.
    delete WebBrowser;
    WebBrowser = nullptr;
    // The page belonged to the view and went with it.
    pagina_ = nullptr;
}

QString TImportaInventario::pasta() const {
    return dm_.configuracao().pasta();
}

void TImportaInventario::Registrar(const QString& linha) {
    MemoLog->appendPlainText(linha);
}

void TImportaInventario::BtnImportarClick() {
    // Also ignored once an import has begun, because passo goes back to 0 only when the site fails
    // to load.
    if (Processando || passo != 0) return;
    Dialogs::instance().information(this, kTitulo, QString::fromUtf8(mensagens::AvisoImportacao));
    MemoLog->clear();
    Registrar(QString::fromUtf8(mensagens::LocalizandoSite));
    Registrar(QString());
    BtnImportar->setEnabled(false);
    // Frame counting restarts for the fresh load, since FrameCarregado compares IndiceFrame with
    // NavegacoesAteEmpresa.
    IndiceFrame = 0;
    navegacoesPendentes_ = 0;
    Interromper = false;
    PbGeral->setMaximum(5);
    PbGeral->setValue(0);
    // The product clean-up and the staging table are part of the import's one transaction.
    passo = 1;
    WebBrowser->load(EnderecoPortal);
}

void TImportaInventario::CarregamentoConcluido(bool ok) {
    // Only step 1 reacts; PreencherEmaileSenha moves passo to 2, so later page loads are ignored.
    if (passo != 1) return;
    if (!ok) {
        passo = 0;
        BtnImportar->setEnabled(true);
        Dialogs::instance().warning(this, kTitulo, QString::fromUtf8(mensagens::SiteInacessivel));
        return;
    }
    PreencherEmaileSenha();
}

void TImportaInventario::PreencherEmaileSenha() {
    // Passo 2 is what lets FrameCarregado start the automation.
    passo = 2;
    // The values go as literals: never logged, never kept by the page beyond the login form.
    ExecutarScript(script(QStringLiteral("var d=fvFrame('LEFT');if(!d)return false;var e=d.getElementById('Text1');"
                                         "var s=d.getElementById('Password1');if(!e||!s)return false;"
                                         "e.value=%1;s.value=%2;return true;")
                              .arg(literal(sessao_.usuarioAnvisa), literal(sessao_.senhaAnvisa.left(8)))));
    // RetornoScript would otherwise hold this script's result lines; clearing it keeps nothing
    // from the login step.
    RetornoScript.clear();
}

void TImportaInventario::FrameCarregado() {
    // Each completed frame settles one pending navigation, and the count never goes below zero.
    if (navegacoesPendentes_ > 0) --navegacoesPendentes_;
    ++IndiceFrame;
    // The steps start once, on exactly the NavegacoesAteEmpresa-th frame document since the click
    // and only from step 2 on; automacaoIniciada_ blocks any restart.
    if (IndiceFrame != NavegacoesAteEmpresa || automacaoIniciada_ || passo < 2) return;
    automacaoIniciada_ = true;
    Paginas->setCurrentWidget(MemoLog);
    Processando = true;
    // A timer rather than a direct call, so the steps and their nested loops run outside the
    // console-message callback.
    QTimer::singleShot(PausaInicioMs, this, &TImportaInventario::ExecutarPassos);
}

void TImportaInventario::ExecutarPassos() {
    // A step can close or destroy the dialog from inside a nested event loop; vivo becomes null
    // then, and nothing further touches the object.
    QPointer<TImportaInventario> vivo(this);
    if (!Interromper) SelecionarEmpresa();
    if (!vivo) return;
    if (!Interromper) VerificarStatusTransmissao();
    if (!vivo) return;
    if (!Interromper) VerificarDataUltimoArquivoEnviado();
    if (!vivo) return;
    if (!Interromper) AcessarInventario();
    if (!vivo) return;
    Processando = false;
    concluido_ = true;
    // A successful import accepts, and a stop that asked for closing rejects; otherwise the window
    // stays open with the log.
    if (importado_)
        accept();
    else if (fecharAoTerminar_)
        QDialog::reject();
}

// Stops the remaining steps and warns; with fecharJanela the window also closes when
// ExecutarPassos ends.
void TImportaInventario::Parar(const QString& mensagem, bool fecharJanela) {
    Interromper = true;
    if (fecharJanela) fecharAoTerminar_ = true;
    Dialogs::instance().warning(this, kTitulo, mensagem);
}

// While steps run, closing is deferred: the flags plus interrompido end the current nested wait,
// and ExecutarPassos closes the window once it unwinds.
void TImportaInventario::reject() {
    if (Processando) {
        // The steps stop at their next wait and the window closes then.
        Interromper = true;
        fecharAoTerminar_ = true;
        emit interrompido();
        return;
    }
    QDialog::reject();
}

void TImportaInventario::Aguardar(int ms) {
    // After a stop there is no wait at all, so the remaining code of a step runs through without
    // pauses.
    if (ms <= 0 || Interromper) return;
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    // interrompido ends the wait early when the user closes the window.
    connect(this, &TImportaInventario::interrompido, &laco, &QEventLoop::quit);
    laco.exec();
}

// A fixed pause first, then up to LimiteEsperaMs more, in 50 ms slices, while frame navigations
// are still pending.
void TImportaInventario::Esperar(int ms) {
    Aguardar(ms);
    QElapsedTimer relogio;
    relogio.start();
    while (navegacoesPendentes_ > 0 && !Interromper && relogio.elapsed() < LimiteEsperaMs) Aguardar(50);
    // A navigation that never completed (cancelled, or replaced) must not hold the next waits.
    navegacoesPendentes_ = 0;
}

QVariant TImportaInventario::ExecutarScript(const QString& codigo) {
    // Shared with the callback, which may run after this function has returned on a timeout; the
    // shared_ptr keeps the state alive then, and laco is null by that time.
    struct Estado {
        bool pronto = false;
        QVariant valor;
        QEventLoop* laco = nullptr;
    };
    auto estado = std::make_shared<Estado>();
    pagina_->runJavaScript(codigo, QWebEngineScript::MainWorld, [estado](const QVariant& v) {
        estado->valor = v;
        estado->pronto = true;
        if (estado->laco) estado->laco->quit();
    });
    // The callback may already have run; a loop is entered only if it has not.
    if (!estado->pronto) {
        QEventLoop laco;
        estado->laco = &laco;
        // A script with no answer within LimiteEsperaMs, or a stop, leaves valor invalid.
        QTimer::singleShot(LimiteEsperaMs, &laco, &QEventLoop::quit);
        connect(this, &TImportaInventario::interrompido, &laco, &QEventLoop::quit);
        laco.exec();
        estado->laco = nullptr;
    }
    const QVariant& v = estado->valor;
    // Strings are kept as they are and other results are serialised as JSON; either way the text
    // is split on newlines.
    RetornoScript =
        (v.typeId() == QMetaType::QString ? v.toString() : QString::fromUtf8(QJsonDocument::fromVariant(v).toJson()))
            .split(QLatin1Char('\n'));
    return v;
}

// Returns the text of the first fieldset in Table3 of frmEmpresa, or one of the English "not
// found" strings; VerificarStatusTransmissao takes any "NOT FOUND" answer to mean the portal shows
// no message.
QString TImportaInventario::MensagemEmpresa() {
    return ExecutarScript(
               script(QStringLiteral("var d=fvFrame('RIGHT');if(!d)return 'Frame RIGHT not found';"
                                     "var f=d.forms['frmEmpresa'];if(!f)return 'Form not found';"
                                     "var t=f.querySelector('[id=\"Table3\"]');if(!t)return 'Table not found';"
                                     "var c=t.getElementsByTagName('fieldset')[0];"
                                     "if(!c)return 'Fieldset not found';return c.innerText;")))
        .toString();
}

// The visible text of the frame's body, or empty when the frame or body is missing.
QString TImportaInventario::TextoFrame(const char* frame) {
    return ExecutarScript(script(QStringLiteral("var d=fvFrame(%1);return d&&d.body?d.body.innerText:'';")
                                     .arg(literal(QLatin1String(frame)))))
        .toString();
}

// The body's HTML markup, with the same empty result.
QString TImportaInventario::HtmlFrame(const char* frame) {
    return ExecutarScript(script(QStringLiteral("var d=fvFrame(%1);return d&&d.body?d.body.innerHTML:'';")
                                     .arg(literal(QLatin1String(frame)))))
        .toString();
}

// The page path is resolved against the portal address and loaded into the RIGHT frame;
// acceptNavigationRequest counts that navigation, so a following Esperar waits for it.
void TImportaInventario::NavegarFrameDireito(const QString& pagina) {
    const QString url = EnderecoPortal.resolved(QUrl(pagina)).toString(QUrl::FullyEncoded);
    ExecutarScript(script(QStringLiteral("var f=window.frames['RIGHT'];if(!f)return false;f.location.href=%1;"
                                         "return true;")
                              .arg(literal(url))));
}

void TImportaInventario::SelecionarEmpresa() {
    Registrar(QString::fromUtf8(mensagens::SelecionandoEmpresa));
    Registrar(QString());

    const LeituraOpcoes empresas = LerOpcoes(ExecutarScript(opcoes("IDPESSOAREPRESENTADA")));
    if (Interromper) return;
    // NaoLista means the frame held no usable list; the portal's own message is shown, cleaned.
    if (empresas.situacao == ListaOpcoes::NaoLista) {
        Interromper = true;
        Parar(LimparMensagemPortal(MensagemEmpresa()));
        return;
    }
    if (empresas.situacao == ListaOpcoes::ErroJson) {
        Parar(QString::fromUtf8(mensagens::ErroJson) + empresas.erro);
        return;
    }
    // No option for the pharmacy's CNPJ is the same as none at all: the portal is left untouched.
    const QString empresa = EscolherEmpresa(empresas.opcoes, sessao_.cnpj);
    if (empresa.isEmpty()) {
        Parar(MensagemCnpjNaoAssociado(sessao_.cnpj, sessao_.usuarioAnvisa), true);
        return;
    }
    // Selecting the company also clicks the continue button, which brings up the profile list read
    // below.
    ExecutarScript(selecionar("IDPESSOAREPRESENTADA", empresa));

    LeituraOpcoes perfis;
    // The profile list may not be there yet: up to five reads with pauses between them, stopping
    // at the first valid non-null result.
    for (int leitura = 0; leitura < 5 && !Interromper; ++leitura) {
        if (leitura > 0) Esperar(PausaMs);
        const QVariant v = ExecutarScript(opcoes("CBOTIPOS"));
        perfis = LerOpcoes(v);
        if (!v.isNull() && v.isValid()) break;
    }
    if (Interromper) return;
    if (perfis.situacao == ListaOpcoes::NaoLista) {
        Interromper = true;
        Parar(LimparMensagemPortal(MensagemEmpresa()));
        return;
    }
    if (perfis.situacao == ListaOpcoes::ErroJson) {
        Parar(QString::fromUtf8(mensagens::ErroJson) + perfis.erro);
        return;
    }
    const QString perfil = EscolherPerfilTecnico(perfis.opcoes);
    // Without a technical-responsible profile the import stops, but the window stays open.
    if (perfil.isEmpty()) {
        Parar(MensagemSemResponsavelTecnico(sessao_.usuarioAnvisa));
        return;
    }
    ExecutarScript(selecionar("CBOTIPOS", perfil));
    Esperar(PausaMs);
    PbGeral->setValue(PbGeral->value() + 1);
}

void TImportaInventario::VerificarStatusTransmissao() {
    Esperar(PausaMs);
    const QString mensagem = MensagemEmpresa();
    if (Interromper) return;
    // Any real text in the company fieldset means the portal is showing a message, so it is shown
    // and the import stops; only the "not found" answers let it continue.
    if (!mensagem.toUpper().contains(QLatin1String("NOT FOUND"))) {
        Parar(LimparMensagemPortal(mensagem));
        return;
    }
    Registrar(QString::fromUtf8(mensagens::VerificandoStatus));
    Registrar(QString());

    const QString menu = EnderecoPortal.resolved(QUrl(QStringLiteral("menu.asp"))).toString(QUrl::FullyEncoded);
    // Sets the LEFT form's tpAcao field, then submits that form to menu.asp before the receipt
    // page is opened.
    ExecutarScript(
        script(QStringLiteral("var d=fvFrame('LEFT');if(!d||!d.forms['frm'])return false;"
                              "d.forms['frm'].elements['tpAcao'].value='5';return true;")));
    Esperar(PausaMs);
    ExecutarScript(script(QStringLiteral("var d=fvFrame('LEFT');if(!d||!d.forms['frm'])return false;"
                                         "var f=d.forms['frm'];f.action=%1;f.submit();return true;")
                              .arg(literal(menu))));
    Esperar(PausaMs);
    NavegarFrameDireito(QStringLiteral("sngpc_frmRecibo.asp?ID_EMPRESA_REPRESENTADA=") + ExtraiNumero(sessao_.cnpj));
    Esperar(PausaMs);
    const QString recibo = TextoFrame("RIGHT");
    Esperar(PausaMs);
    if (Interromper) return;

    // Cleared first, so a receipt without a stalled file leaves the date invalid and the later
    // comparison is skipped.
    dataarquivoparado = QDate();
    dataarquivoparadostr.clear();
    if (const auto parado = LerArquivoParado(recibo)) {
        dataarquivoparado = parado->data;
        dataarquivoparadostr = parado->dataHora;
    }
    PbGeral->setValue(PbGeral->value() + 1);
}

void TImportaInventario::VerificarDataUltimoArquivoEnviado() {
    Registrar(QString::fromUtf8(mensagens::VerificandoData));
    Registrar(QString());

    const QString menu = EnderecoPortal.resolved(QUrl(QStringLiteral("menu.asp"))).toString(QUrl::FullyEncoded);
    // Here tpAcao is cleared and the menu form is submitted twice before the inventory view opens.
    ExecutarScript(
        script(QStringLiteral("var d=fvFrame('LEFT');if(!d||!d.forms['frm'])return false;"
                              "d.forms['frm'].elements['tpAcao'].value='';return true;")));
    Esperar(PausaMs);
    for (int i = 0; i < 2 && !Interromper; ++i) {
        ExecutarScript(script(QStringLiteral("var d=fvFrame('LEFT');if(!d||!d.forms['frm'])return false;"
                                             "var f=d.forms['frm'];f.action=%1;f.submit();return true;")
                                  .arg(literal(menu))));
        Esperar(PausaMs);
    }
    NavegarFrameDireito(QStringLiteral("sngpc_frmVisualizaInventario.asp"));
    Esperar(PausaMs);
    QString html;
    // The HTML is read three times with pauses and only the last read is kept, giving the page
    // time to fill in.
    for (int i = 0; i < 3 && !Interromper; ++i) {
        html = HtmlFrame("RIGHT");
        Esperar(PausaMs);
    }
    if (Interromper) return;
    const QStringList indice = LinhasHtml(html);
    {
        // QSaveFile replaces the file only on commit, so a failed write leaves any earlier file
        // intact; a file that cannot be opened is skipped silently.
        QSaveFile f(QDir(pasta()).filePath(QStringLiteral("INDICE_CLASSES.TXT")));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(TextoArquivo(indice).toUtf8());
            f.commit();
        }
    }
    classes_ = LerClasses(indice);

    const QString texto = TextoFrame("RIGHT");
    Esperar(PausaMs);
    if (Interromper) return;
    const DatasPortal datas = LerDatasPortal(texto);
    // Both the confirmation and a valid inventory date must be on the page.
    if (!datas.temConfirmacao || !datas.dataInventario().isValid()) {
        Parar(QString::fromUtf8(mensagens::InventarioNaoConfirmadoPortal));
        return;
    }
    dataatualinventario = datas.dataInventario();
    // A stalled file dated after the current inventory stops the import and closes the window: one
    // day later stops it, the same day goes on.
    if (dataarquivoparado.isValid() && dataarquivoparado > dataatualinventario) {
        Parar(MensagemArquivoParado(dataarquivoparadostr), true);
        return;
    }
    PbGeral->setValue(PbGeral->value() + 1);
}

void TImportaInventario::AcessarInventario() {
    Registrar(QString::fromUtf8(mensagens::LocalizandoInventario));
    Registrar(QString());
    NavegarFrameDireito(QStringLiteral("sngpc_frmFinalizaInventario.asp"));
    Esperar(PausaMs);
    // btnTodas is clicked before the import reads the item list.
    ExecutarScript(
        script(QStringLiteral("var d=fvFrame('RIGHT');if(!d)return false;var b=d.getElementById('btnTodas');"
                              "if(!b)return false;b.click();return true;")));
    Esperar(PausaMs);
    if (Interromper) return;
    PbGeral->setValue(PbGeral->value() + 1);
    ImportarInventario();
}

void TImportaInventario::ImportarInventario() {
    Registrar(QString::fromUtf8(mensagens::IniciandoImportacao));
    Registrar(QString());
    // Two text reads with pauses give the item list time to load before the HTML is taken.
    for (int i = 0; i < 2 && !Interromper; ++i) {
        TextoFrame("RIGHT");
        Esperar(PausaMs);
    }
    const QString html = HtmlFrame("RIGHT");
    Esperar(PausaMs);
    if (Interromper) return;

    const QStringList linhas = LinhasHtml(html);
    {
        QSaveFile f(QDir(pasta()).filePath(QStringLiteral("INVENTARIO.TXT")));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(TextoArquivo(linhas).toUtf8());
            f.commit();
        }
    }
    // One progress unit per HTML line; the callback sets item.linha + 1, so the bar follows the
    // line reached.
    PbItens->setMaximum(static_cast<int>(linhas.size()));
    PbItens->setValue(0);

    Importacao imp;
    imp.itens = LerItensInventario(linhas);
    imp.classes = classes_;
    imp.dataInventario = dataatualinventario;
    imp.usuario = sessao_.nomeUsuario;
    imp.bancoCompartilhado = sessao_.bancoCompartilhado;
    // The callback runs for each item written; it logs the item's line and repaints without
    // letting the user act.
    const ResultadoImportacao r = GravarImportacao(dm_, imp, [this](const ItemPortal& item, const QString& linha) {
        // unidade becomes Gr for supply items and empty otherwise.
        unidade = item.tipo == QLatin1String(TipoInsumo) ? QStringLiteral("Gr") : QString();
        Registrar(linha);
        PbItens->setValue(item.linha + 1);
        // Paint the log; user input waits until the database work is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Filled at the end, since item lines need not reach the last HTML line.
    PbItens->setValue(PbItens->maximum());

    switch (r.situacao) {
        case SituacaoImportacao::Importado:
            importado_ = true;
            try {
                RecarregarCursores(dm_);
            } catch (const fb::Error&) {
                // The cursors are read again when next used.
            }
            PbGeral->setValue(PbGeral->value() + 1);
            if (aoImportar) aoImportar();
            Dialogs::instance().information(this, kTitulo, QString::fromUtf8(mensagens::ImportadoComSucesso));
            break;
        // The quantity error stops the steps but leaves the window open with the log.
        case SituacaoImportacao::QuantidadeInvalida:
            Parar(r.erro);
            break;
        // A failure stops the steps and closes the window once ExecutarPassos ends.
        case SituacaoImportacao::Falha:
            Interromper = true;
            fecharAoTerminar_ = true;
            Dialogs::instance().error(this, kTitulo,
                                      QString::fromUtf8(mensagens::FalhaConfirmacao) + QStringLiteral("\n\n") + r.erro);
            break;
    }
}

// Both lambdas capture by reference, and importado is set only from the closed dialog's
// importado().
bool AbrirImportaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                            const std::function<void()>& aoImportar) {
    bool importado = false;
    AbrirJanela(
        pai,
        [&](QWidget* p) {
            auto* w = new TImportaInventario(p, dm, sessao);
            w->aoImportar = aoImportar;
            return w;
        },
        [&](QDialog& d) { importado = static_cast<TImportaInventario&>(d).importado(); });
    return importado;
}

#else

// Same signature as the browser build, so callers need no build conditions; it tells the user and
// reports nothing imported.
bool AbrirImportaInventario(QWidget* pai, data::TDatacliente&, const data::Sessao&, const std::function<void()>&) {
    // Built without the embedded browser.
    FuncaoIndisponivel(pai, QString::fromUtf8(mensagens::TituloImportacao));
    return false;
}

#endif

}  // namespace inventory
